// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/core/EngineService.h"

namespace engine {

class Window;

// The window the engine is shown in, for game code that holds none: its fullscreen switch.
// Headless and offscreen runs have no window; then it only answers that there is none.
class WindowControl : public EngineService {
public:
    using EngineService::EngineService;

    // The window loop attaches its window while it runs (nullptr detaches).
    void attach(Window* window) { window_ = window; }
    bool hasWindow() const { return window_ != nullptr; }
    bool fullscreen() const;
    // Does nothing without a window. With a `storedKey` the choice is stored and saved at
    // once, so the next start opens the same way.
    void setFullscreen(bool on);

    // The stored setting (an int: 1 fullscreen, 0 a window) that every switch is written
    // to, F11's too; empty for none.
    std::string storedKey;

private:
    Window* window_ = nullptr;
};

}  // namespace engine
