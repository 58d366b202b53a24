// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Input.h"

namespace engine {

class Engine;
class Window;

// Runs the engine in a window until it is closed or the process is told to stop (Ctrl+C,
// SIGTERM): SDL events to the pointer, keys and gamepads (see EventInput), keys and sticks
// to the finger (see VirtualFinger), one engine frame, swap. F11 toggles fullscreen. At the
// end every behaviour hears that the app quits, and the stored settings are saved.
class WindowLoop {
public:
    // Sets whether the pointer is held and where (pixels, y from the bottom) for a frame.
    using PointerDriver = std::function<void(bool& held, glm::vec2& position)>;

    WindowLoop(Engine& engine, Window& window) : engine_(engine), window_(window) {}
    // Returns 0 when the window was closed; 1 when the renderer could not start.
    int run();
    // From now on `driver` moves the pointer instead of the mouse and touches (an attract
    // mode); it is asked each frame once the screen size is known. Keys still count. With
    // `untilPlayerActs`, the first click, touch, key or pad button hands the pointer back.
    void drivePointer(PointerDriver driver, bool untilPlayerActs = false) {
        driver_ = std::move(driver);
        untilPlayerActs_ = untilPlayerActs;
    }
    // `watcher` is called after every frame has run, before it is shown.
    void afterFrame(std::function<void()> watcher) { afterFrame_ = std::move(watcher); }
    // Closes the window after `frames` frames have been shown (0: when the user closes it).
    void closeAfter(std::uint64_t frames) { closeAfter_ = frames; }
    // Prints the frame-time figures (FrameTimes::summary) on stdout when the loop ends.
    void printFrameTimes(bool on) { printFrameTimes_ = on; }
    // Shows `color` in the window at once, for the time the first scene and the renderer take
    // to start (a phone's launch screen). Set closeAfter() first.
    void showLaunchColor(glm::vec4 color);

private:
    Engine& engine_;
    Window& window_;
    PointerDriver driver_;
    std::function<void()> afterFrame_;
    bool untilPlayerActs_ = false;
    std::uint64_t closeAfter_ = 0;
    bool printFrameTimes_ = false;
    bool launchShown_ = false;
};

}  // namespace engine
