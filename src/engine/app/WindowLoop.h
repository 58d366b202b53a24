#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Input.h"

union SDL_Event;

namespace engine {

class Engine;
class Window;

// Runs the engine in a window until it is closed: SDL events to the pointer (the mouse
// is the finger, touch works as touch) and keys, one engine frame, swap. F11 toggles fullscreen.
class WindowLoop {
public:
    // Sets whether the pointer is held and where (pixels, y from the bottom) for a frame.
    using PointerDriver = std::function<void(bool& held, glm::vec2& position)>;

    WindowLoop(Engine& engine, Window& window) : engine_(engine), window_(window) {}
    // Returns 0 when the window was closed; 1 when the renderer could not start.
    int run();
    // From now on `driver` moves the pointer instead of the mouse and touches (an attract
    // mode); it is asked each frame once the screen size is known. Keys still count.
    void drivePointer(PointerDriver driver) { driver_ = std::move(driver); }
    // Closes the window after `frames` frames have been shown (0: when the user closes it).
    void closeAfter(std::uint64_t frames) { closeAfter_ = frames; }

private:
    // Reads one event into the pointer state.
    void handle(const SDL_Event& ev, glm::ivec2 drawable, glm::vec2 scale);
    // Notes a key (an SDL key code) that panels can be driven with.
    void pressKey(int sym, bool repeat);

    Engine& engine_;
    Window& window_;
    bool running_ = true;
    bool held_ = false;
    bool back_ = false;
    KeySet keys_;
    float wheel_ = 0.0f;
    glm::vec2 pointer_{0.0f};
    // The finger that acts as the pointer until it lifts.
    std::int64_t finger_ = 0;
    bool fingerDown_ = false;
    PointerDriver driver_;
    std::uint64_t closeAfter_ = 0;
};

}  // namespace engine
