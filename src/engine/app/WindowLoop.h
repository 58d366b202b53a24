#pragma once

namespace engine {

class Engine;
class Window;

// Runs the engine in a window until it is closed: SDL events to the pointer (the mouse
// is the finger, touch works as touch), one engine frame, swap. F11 toggles fullscreen.
class WindowLoop {
public:
    WindowLoop(Engine& engine, Window& window) : engine_(engine), window_(window) {}
    // Returns 0 when the window was closed; 1 when the renderer could not start.
    int run();

private:
    Engine& engine_;
    Window& window_;
};

}  // namespace engine
