#pragma once

#include <glm/glm.hpp>

#include "engine/core/Input.h"

namespace engine {

class Engine;

// Drives an engine without a window: fixed frame times and a scripted pointer. Tests,
// benchmarks and the headless run use it.
class HeadlessLoop {
public:
    explicit HeadlessLoop(Engine& engine) : engine_(engine) {}

    // Runs `frames` frames of `dt` seconds each.
    void step(int frames, float dt = 1.0f / 60.0f);
    // Runs frames of `dt` until `gameSeconds` of game time have passed (at most `maxFrames`).
    int runFor(double gameSeconds, float dt = 1.0f / 60.0f, int maxFrames = 1'000'000);

    // The pointer from the next frame on: held at `position` (pixels, y from the bottom).
    void hold(glm::vec2 position);
    void release();
    void scroll(float steps) { wheel_ += steps; }
    void pressBack() { back_ = true; }
    // `key` goes down in the next frame.
    void pressKey(Key key) { keys_ |= keySet(key); }

    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    bool held_ = false;
    bool back_ = false;
    KeySet keys_;
    float wheel_ = 0.0f;
    glm::vec2 position_{0.0f};
};

}  // namespace engine
