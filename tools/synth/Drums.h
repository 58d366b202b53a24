// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Random.h"
#include "Signal.h"

namespace synth {

// Punchy electronic kick: a sine that drops from `startHz` to `endHz`, a click and drive.
struct KickParams {
    float startHz = 160.0f;
    float endHz = 46.0f;
    float sweep = 0.032f;  // seconds for the pitch to fall by 1/e
    float decay = 0.30f;   // seconds for the body to fall by 1/e
    float click = 0.5f;
    float drive = 1.8f;
};
Mono kick(const KickParams& p, Random& rng);

// Tuned body under a band of noise; `tone` 0..1 moves weight from noise to body.
struct SnareParams {
    float bodyHz = 185.0f;
    float noiseHz = 2400.0f;
    float decay = 0.16f;
    float tone = 0.35f;
};
Mono snare(const SnareParams& p, Random& rng);

// Three quick noise bursts and a tail.
Mono clap(Random& rng);

// Metallic hat: six square partials plus noise, high-passed; `decay` sets closed or open.
Mono hat(float decay, Random& rng);

// Long bright wash for section starts.
Mono crash(Random& rng);

// Noise whose band sweeps up over `seconds`, louder towards the end.
Mono riser(float seconds, Random& rng);

}  // namespace synth
