// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Object;
class Component;

// One contact or trigger entry, as seen from one of the two objects.
struct Contact {
    Ref<Object> other;
    // The other object's collider.
    Ref<Component> otherCollider;
    std::string otherTag;
    // Velocity of the other body relative to this one, in m/s.
    glm::vec3 relativeVelocity{0.0f};
    glm::vec3 point{0.0f};
    // Points from the other collider towards this one.
    glm::vec3 normal{0.0f};
};

}  // namespace engine
