// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Input.h"

namespace engine {

class Engine;

// Drives an engine without a window: fixed frame times, a scripted pointer, keys and stick.
// Keys and the stick reach the finger as in a window (see VirtualFinger). Tests, benchmarks
// and the headless run use it.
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
    void scroll(float steps) { controls_.wheel += steps; }
    void pressBack() { controls_.back = true; }
    // `key` goes down in the next frame.
    void pressKey(Key key) { controls_.pressed |= keySet(key); }
    // `key` is held from the next frame on, until let go.
    void holdKey(Key key) { controls_.heldKeys |= keySet(key); }
    void releaseKey(Key key) { controls_.heldKeys &= ~keySet(key); }
    // `text` is typed in the next frame.
    void type(const std::string& text) { controls_.text += text; }
    // The stick (each axis -1 to 1) from the next frame on.
    void setStick(glm::vec2 stick) { controls_.stick = stick; }
    // The next frame reports `device` as the one the player acted with.
    void actWith(InputDevice device) { controls_.device = device; }

    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    Controls controls_;
};

}  // namespace engine
