// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Signal.h"

namespace synth {

// EBU R 128 loudness (K-weighted, LUFS) as a listener hears it, not as peaks read.
struct Loudness {
    // Whole-programme loudness with the standard's gating: what tracks are matched on.
    float integrated = -70.0f;
    // Loudest 400 ms window: how loud a short effect lands.
    float momentaryMax = -70.0f;
};

// Measures both figures of `x`; -70 for silence.
Loudness measureLoudness(const Stereo& x);

}  // namespace synth
