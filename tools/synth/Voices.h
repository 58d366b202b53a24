// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Random.h"
#include "Signal.h"

namespace synth {

// Wide pad note: three detuned saws per side, slow attack; `seconds` held, then a release.
Stereo padNote(float hz, float seconds, Random& rng);

// Saw plus sub square through a plucky low-pass; `brightness` 0..1 opens the filter.
Mono bassNote(float hz, float seconds, float brightness);

// Short square-saw pluck for arpeggios.
Mono pluck(float hz, float seconds, float brightness);

// Two detuned saws with delayed vibrato, gliding in from `fromHz` (pass `hz` for no glide).
Mono leadNote(float hz, float fromHz, float seconds, Random& rng);

// Two-operator FM bell; `ratio` sets the partials, `decay` the ring.
Mono bell(float hz, float seconds, float ratio, float decay);

}  // namespace synth
