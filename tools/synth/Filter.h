// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace synth {

// State-variable filter (trapezoidal, stays stable under per-sample cutoff sweeps).
class Filter {
public:
    enum class Mode { Low, Band, High };

    explicit Filter(Mode mode, float cutoffHz = 1000.0f, float resonance = 0.707f);

    void setCutoff(float cutoffHz, float resonance);
    float process(float x);
    // Re-tunes and filters one sample; for sweeps.
    float process(float x, float cutoffHz) {
        setCutoff(cutoffHz, q);
        return process(x);
    }

private:
    Mode mode;
    float q = 0.707f;
    float g = 0.0f;
    float k = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float ic1 = 0.0f;
    float ic2 = 0.0f;
};

}  // namespace synth
