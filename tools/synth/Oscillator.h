// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace synth {

// Band-limited (polyBLEP) oscillator; the frequency may change every sample for glides.
class Oscillator {
public:
    enum class Shape { Sine, Saw, Square, Triangle };

    explicit Oscillator(Shape shape, float phase = 0.0f) : shape(shape), phase(phase) {}

    // Next sample in [-1, 1] at `hz`; `width` is the square's duty cycle.
    float next(float hz, float width = 0.5f);

private:
    Shape shape;
    float phase;
    float triangleState = 0.0f;
};

}  // namespace synth
