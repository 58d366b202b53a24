// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {

struct Image;

// The desktop window with its GL context (OpenGL 3.3 core, else OpenGL ES 3.0), vsync on.
class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Names the windows' class (X11) and app id (Wayland) `appId`, the desktop entry's id,
    // so the desktop ties them to their launcher; a class already set in SDL's environment
    // is kept. It sets the environment: call it before any thread starts.
    static void nameApp(const std::string& appId);
    // nullptr with the reason in `error` (no display, no GL); `noDisplay` tells which.
    static std::unique_ptr<Window> create(const std::string& title, glm::ivec2 size,
                                          bool fullscreen, std::string* error,
                                          bool* noDisplay = nullptr);

    // Reads the size the window really has and follows up a fullscreen request; once per
    // frame, before the sizes below are read.
    void update();
    // Pixels of the drawable area (may differ from the window size on high-DPI screens), as
    // the window really has it.
    glm::ivec2 drawableSize() const;
    // Window size in the units of mouse events.
    glm::ivec2 size() const { return size_; }
    // Asks for fullscreen or a window again. Where the request is refused (no window
    // manager, or one that will not), the window covers the screen itself.
    void setFullscreen(bool on);
    // The state last asked for.
    bool fullscreen() const { return fullscreen_; }
    void swap();
    // Refreshes a second of the display the window is on; 60 when the display does not say.
    int refreshRate() const;
    // Fills the window with one colour and shows it: something of the game's own before the
    // renderer has drawn anything.
    void present(glm::vec4 color);
    // The picture the window shows in its title bar and task switcher (where the desktop
    // takes it from the window rather than from the desktop entry).
    void setIcon(const Image& icon);
    // The SDL window, for the event loop.
    void* handle() const { return window_; }

private:
    Window() = default;
    // The placement of the screen the window is on, in desktop units.
    glm::ivec4 displayBounds() const;
    // Fullscreen by hand: the window moved and sized to cover the screen.
    void cover();
    void checkRequest();

    void* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    // Fullscreen is done by covering the screen: the request was refused.
    bool covering_ = false;
    glm::ivec2 size_{0};
    // Where the window was before fullscreen, to go back to.
    glm::ivec2 windowedAt_{0};
    glm::ivec2 windowedSize_{0};
    // SDL ticks (ms) at which a fullscreen request is judged by the size it left; 0 for none.
    std::uint32_t checkAt_ = 0;
};

}  // namespace engine
