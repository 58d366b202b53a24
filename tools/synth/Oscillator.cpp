// SPDX-License-Identifier: GPL-3.0-or-later
#include "Oscillator.h"

#include <cmath>

#include "Signal.h"

namespace synth {
namespace {

// Smooths the step of a naive waveform across the sample where it jumps.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

}  // namespace

float Oscillator::next(float hz, float width) {
    const float dt = std::fmin(hz / static_cast<float>(kRate), 0.45f);
    float out = 0.0f;
    switch (shape) {
        case Shape::Sine:
            out = std::sin(2.0f * kPi * phase);
            break;
        case Shape::Saw:
            out = 2.0f * phase - 1.0f - polyBlep(phase, dt);
            break;
        case Shape::Square:
        case Shape::Triangle: {
            float t2 = phase + 1.0f - width;
            t2 -= std::floor(t2);
            out = (phase < width ? 1.0f : -1.0f) + polyBlep(phase, dt) - polyBlep(t2, dt);
            if (shape == Shape::Triangle) {
                // Leaky integration of the square; the leak keeps it from drifting.
                triangleState = 0.999f * triangleState + 4.0f * dt * out;
                out = triangleState;
            }
            break;
        }
    }
    phase += dt;
    if (phase >= 1.0f) phase -= 1.0f;
    return out;
}

}  // namespace synth
