// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Adds a fixed stress to every camera shake in the scene when it is created.
class TraumaInducer : public engine::Behaviour {
    ENGINE_COMPONENT(TraumaInducer)
public:
    float MaximumStress = 0.6f;

    void awake() override;
};

}  // namespace game
