#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {

// The desktop window with its GL context (OpenGL 3.3 core, else OpenGL ES 3.0), vsync on.
class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // nullptr with the reason in `error` (no display, no GL); `noDisplay` tells which.
    static std::unique_ptr<Window> create(const std::string& title, glm::ivec2 size,
                                          bool fullscreen, std::string* error,
                                          bool* noDisplay = nullptr);

    // Pixels of the drawable area (may differ from the window size on high-DPI screens).
    glm::ivec2 drawableSize() const;
    // Window size in the units of mouse events.
    glm::ivec2 size() const;
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void swap();
    // Refreshes a second of the display the window is on; 60 when the display does not say.
    int refreshRate() const;
    // Fills the window with one colour and shows it: something of the game's own before the
    // renderer has drawn anything.
    void present(glm::vec4 color);
    // The SDL window, for the event loop.
    void* handle() const { return window_; }

private:
    Window() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace engine
