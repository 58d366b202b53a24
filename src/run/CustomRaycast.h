// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The near-miss sensor: a trigger volume riding on the car that turns traffic passing
// close by into combo.
class CustomRaycast : public engine::Behaviour {
    ENGINE_COMPONENT(CustomRaycast)
public:
    void onTriggerEnter(const engine::Contact& contact) override;
};

}  // namespace game
