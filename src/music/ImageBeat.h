// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Swells one picture (any scaled object) on loud beats and lets it shrink back.
class ImageBeat : public engine::Behaviour {
    ENGINE_COMPONENT(ImageBeat)

public:
    // Largest scale a beat may ask for.
    float MAX_SCALE = 1.5f;
    // Fraction of the remaining distance covered per frame (half of it on the way back).
    float animationSpeed = 0.2f;
    float originalScale = 1.0f;
    float targetScale = 1.0f;
    bool atOrigin = true;

    void awake() override;
    void frameStep() override;
    // Asks for an absolute scale; ignored while moving unless it is clearly bigger.
    void Beat(float requestedScale);
};

}  // namespace game
