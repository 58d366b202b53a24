// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/HeadlessLoop.h"

#include "engine/app/VirtualFinger.h"
#include "engine/core/Engine.h"

namespace engine {

// Feeds scripted controls to the engine: each frame a copy passes through VirtualFinger, then goes
// to the input before the frame runs. The wheel, back, pressed keys, text and device last one
// frame, while the pointer, held keys and stick stay until changed.
void HeadlessLoop::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        Controls frame = controls_;
        engine_.service<VirtualFinger>().drive(frame, dt);
        engine_.input().beginFrame(frame);
        controls_.wheel = 0.0f;
        controls_.back = false;
        controls_.pressed.reset();
        controls_.text.clear();
        controls_.device = InputDevice::None;
        engine_.frame(dt);
    }
}

int HeadlessLoop::runFor(double gameSeconds, float dt, int maxFrames) {
    double end = engine_.time().time + gameSeconds;
    int frames = 0;
    // The tolerance keeps a rounding shortfall from costing an extra frame.
    while (engine_.time().time + 1e-9 < end && frames < maxFrames) {
        step(1, dt);
        ++frames;
    }
    return frames;
}

void HeadlessLoop::hold(glm::vec2 position) {
    controls_.held = true;
    controls_.position = position;
}

void HeadlessLoop::release() {
    controls_.held = false;
}

}  // namespace engine
