// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/rotation.h"

#include "engine/core/Object.h"

namespace game {

namespace {
// Seconds of game time between steps.
constexpr double kPeriod = 0.0167;
}  // namespace

rotation::rotation() {
    method("rotate", &rotation::rotate);
    method("clickOn", &rotation::clickOn);
    method("clickOff", &rotation::clickOff);
}

void rotation::awake() {
    clickOn();
}

void rotation::onDisable() {
    cancelInvoke();
}

void rotation::rotate() {
    object().setLocalEulerAngles(object().localEulerAngles() +
                                 glm::vec3(xRotation, yRotation, zRotation));
}

void rotation::clickOn() {
    // The first step is at once, as the repetition starts.
    rotate();
    invokeRepeating("rotate", kPeriod, kPeriod);
}

void rotation::clickOff() {
    cancelInvoke();
}

}  // namespace game
