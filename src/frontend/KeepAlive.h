// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Keeps the scene's manager object alive across scene changes, so that its managers exist
// once however often a scene that builds them is loaded: a later copy finds the first and
// removes itself.
class KeepAlive : public engine::Behaviour {
    ENGINE_COMPONENT(KeepAlive)
public:
    // Carry it as the object's first component: the managers beside it wake after it.
    void awake() override;
};

}  // namespace game
