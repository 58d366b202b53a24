#pragma once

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
    // Does nothing without a window.
    void setFullscreen(bool on);

private:
    Window* window_ = nullptr;
};

}  // namespace engine
