#include "engine/app/HeadlessLoop.h"

#include "engine/core/Engine.h"

namespace engine {

void HeadlessLoop::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        engine_.input().beginFrame(held_, position_, wheel_, back_, keys_);
        wheel_ = 0.0f;
        back_ = false;
        keys_.reset();
        engine_.frame(dt);
    }
}

int HeadlessLoop::runFor(double gameSeconds, float dt, int maxFrames) {
    double end = engine_.time().time + gameSeconds;
    int frames = 0;
    while (engine_.time().time + 1e-9 < end && frames < maxFrames) {
        step(1, dt);
        ++frames;
    }
    return frames;
}

void HeadlessLoop::hold(glm::vec2 position) {
    held_ = true;
    position_ = position;
}

void HeadlessLoop::release() { held_ = false; }

}  // namespace engine
