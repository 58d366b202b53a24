// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/simplerotate.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace game {

namespace {
// Adds up steps with their fractions but turns the object by the whole ones alone, so it jumps.
constexpr float kStepDegrees = -72.0f;
}  // namespace

void simplerotate::frameStep() {
    currentvalue += rotateSpeed * time().deltaTime;
    // A count of 2.7 is cut to 2 and gives -144 degrees, set afresh each frame rather than added.
    const float degrees = std::trunc(currentvalue) * kStepDegrees;
    object().setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace game
