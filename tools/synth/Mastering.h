// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Signal.h"

namespace synth {

// Look-ahead peak limiter: no sample exceeds `ceilingDb` dBFS, gain moves smoothly.
void limit(Stereo& x, float ceilingDb);

// Which EBU R 128 figure a clip is levelled on.
enum class LevelBy { Integrated, MomentaryMax };

// Loudness to `targetLufs`, but never more than `maxLimitingDb` of peak limiting (a
// transient-heavy clip ends up quieter instead of squashed), then peaks held under
// `ceilingDb`, then edge fades.
void master(Stereo& x, float targetLufs, LevelBy by, float ceilingDb, float maxLimitingDb,
            float fadeInSeconds, float fadeOutSeconds);

}  // namespace synth
