// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Turns its object by a fixed step of local angles about sixty times a second of game time,
// so it stops with the game's clock.
class rotation : public engine::Behaviour {
    ENGINE_COMPONENT(rotation)
public:
    // Degrees per step.
    float xRotation = 0.0f;
    float yRotation = 0.0f;
    float zRotation = 0.0f;

    rotation();

    void awake() override;
    void onDisable() override;

    // One step.
    void rotate();
    // Starts the steps again.
    void clickOn();
    // Stops the steps.
    void clickOff();
};

}  // namespace game
