// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// A light for lit materials: directional (shines along its object's forward axis) or a
// point light that fades to nothing at `range`.
class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    enum class Type { Directional, Point };

    Type type = Type::Directional;
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    // Point lights only, in world units.
    float range = 10.0f;
};

}  // namespace engine
