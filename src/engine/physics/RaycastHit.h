// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

// The closest collider a ray cast met.
struct RaycastHit {
    glm::vec3 point{0.0f};
    // Surface normal at the hit point, facing the ray's origin side.
    glm::vec3 normal{0.0f};
    // Metres from the ray's origin.
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<Object> object;
    // The body the collider moves with; empty for a collider without one.
    Ref<Rigidbody> body;
};

}  // namespace engine
