// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Random.h"
#include "Signal.h"

namespace synth {

// One synthesized clip of the "Sounds" folder. `clipName` is the file name without its
// extension, volume suffix included: the game looks the effect up by the part before "(v-".
struct EffectRecipe {
    std::string clipName;
    float loudnessLufs;  // EBU R 128 loudness of its loudest 400 ms, before the volume suffix
    Stereo (*make)(Random&);
};

// Menu, shop, garage and tutorial sounds.
std::vector<EffectRecipe> interfaceEffects();
// Sounds of the run: pickups, combos, boosts, traffic, crashes.
std::vector<EffectRecipe> runEffects();

}  // namespace synth
