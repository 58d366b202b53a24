#pragma once

#include "Signal.h"

namespace synth {

// Loudness of a clip: the RMS of its loudest 400 ms, close to what a player hears as "level".
float loudnessOf(const Stereo& x);

// Look-ahead peak limiter: no sample exceeds `ceilingDb` dBFS, gain moves smoothly.
void limit(Stereo& x, float ceilingDb);

// Loudness to `targetDb`, but never more than `maxLimitingDb` of peak limiting (a
// transient-heavy clip ends up quieter instead of squashed), then peaks held under
// `ceilingDb`, then edge fades.
void master(Stereo& x, float targetDb, float ceilingDb, float maxLimitingDb, float fadeInSeconds,
            float fadeOutSeconds);

}  // namespace synth
