// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Turns its object's mesh inside out: the inside becomes the side that is drawn and that
// ray casts meet (a tunnel or dome seen from within). Needs a mesh renderer and a mesh
// collider on the same object.
class ReverseNormals : public engine::Behaviour {
    ENGINE_COMPONENT(ReverseNormals)
public:
    void awake() override;
};

}  // namespace game
