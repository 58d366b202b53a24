// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Gives an effect a random start orientation each time it is switched on, so that copies
// of one effect template, which all emit the same pattern, each look different.
class randomParticleRotation : public engine::Behaviour {
    ENGINE_COMPONENT(randomParticleRotation)
public:
    // The local axes to turn about, by 0 to 360 degrees each.
    bool x = false;
    bool y = false;
    bool z = false;

    void onEnable() override;
};

}  // namespace game
