#pragma once

#include <cstdint>
#include <glm/glm.hpp>

union SDL_Event;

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
    // Reads one event into the pointer state.
    void handle(const SDL_Event& ev, glm::ivec2 drawable, glm::vec2 scale);

    Engine& engine_;
    Window& window_;
    bool running_ = true;
    bool held_ = false;
    bool back_ = false;
    float wheel_ = 0.0f;
    glm::vec2 pointer_{0.0f};
    // The finger that acts as the pointer until it lifts.
    std::int64_t finger_ = 0;
    bool fingerDown_ = false;
};

}  // namespace engine
