// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Ray.h"

namespace engine {

class Object;

// The ray from `camera` through the screen point `pixel` (pixels, y from the bottom) of a
// perspective view with the vertical field of view `verticalFovDegrees` on a screen of
// `screenSize` pixels. The camera looks along its forward (+z) axis with +x to the right.
Ray screenPointToRay(const Object& camera, float verticalFovDegrees, const glm::vec2& screenSize,
                     const glm::vec2& pixel);

}  // namespace engine
