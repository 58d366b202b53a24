// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Filter.h"
#include "Oscillator.h"
#include "Random.h"
#include "Signal.h"

namespace synth {

// A tone gliding exponentially from `fromHz` to `toHz`, with a percussive envelope.
Mono tone(Oscillator::Shape shape, float fromHz, float toHz, float seconds, float attack,
          float decay);

// Filtered noise whose cutoff glides from `fromHz` to `toHz`, with a percussive envelope.
Mono noise(Random& rng, Filter::Mode mode, float fromHz, float toHz, float seconds, float attack,
           float decay, float q = 0.9f);

// A held tone: attack, hold, linear release; `vibrato` in semitones at 5.5 Hz.
Mono held(Oscillator::Shape shape, float hz, float seconds, float release, float vibrato = 0.0f);

// Low-passes a mono signal in place.
void lowPass(Mono& x, float hz, float q = 0.707f);

// Centred stereo copy with an optional room around it (`wet` 0..1).
Stereo place(const Mono& dry, float wet, float roomSize = 0.7f, float tailSeconds = 0.6f);

}  // namespace synth
