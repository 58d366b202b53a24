// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// A ring of 16 band bars around the player's car, following it along the road.
class AudioVis : public engine::Behaviour {
    ENGINE_COMPONENT(AudioVis)

public:
    engine::Ref<engine::Object> playerPosition;
    // The bar template; it carries a ParamCube.
    engine::Ref<engine::Object> cube;

    void awake() override;
    void physicsStep() override;
};

}  // namespace game
