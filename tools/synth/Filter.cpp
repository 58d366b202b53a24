// SPDX-License-Identifier: GPL-3.0-or-later
#include "Filter.h"

#include <algorithm>
#include <cmath>

#include "Signal.h"

namespace synth {

// Filters one sample at a time: `setCutoff` turns cutoff and resonance into coefficients, and
// `process` uses them to advance `ic1` and `ic2`, the memory kept between samples. Re-tuning
// leaves that memory alone, so a sweep carries on without a restart.
Filter::Filter(Mode mode, float cutoffHz, float resonance) : mode(mode) {
    setCutoff(cutoffHz, resonance);
}

void Filter::setCutoff(float cutoffHz, float resonance) {
    q = resonance;
    // The upper bound, 21600 Hz at 48 kHz, keeps `tan` away from its pole at half the sample rate.
    const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * static_cast<float>(kRate));
    g = std::tan(kPi * fc / static_cast<float>(kRate));
    k = 1.0f / std::max(q, 0.05f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

float Filter::process(float x) {
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    switch (mode) {
        case Mode::Low:
            return v2;
        case Mode::Band:
            return v1;
        case Mode::High:
            return x - k * v1 - v2;
    }
    return v2;
}

}  // namespace synth
