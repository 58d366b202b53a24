// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

namespace game {

// Moves a road object towards the car at the shared traffic speed: traffic, gems, boosters,
// jump pads, power-ups and scenery. Traffic weaves, bobs and spins; passed gems and scenery
// go back to their pools, everything else is removed; it also handles being shot and
// being touched by the car.
class Enemy final : public engine::Behaviour {
    ENGINE_COMPONENT(Enemy)
public:
    // Jump modifier a jumping car's pad gives the car; 0 for every other object.
    float jumpStrength = 0.0f;
    // Sideways and vertical speed factors (world units per physics step).
    float xVelocity = 0.0f;
    float yVelocity = 0.0f;
    // Spin rates about the object's own lengthwise and vertical axes, degrees per second.
    float zRotation = 0.0f;
    float yRotation = 0.0f;
    engine::Ref<engine::Rigidbody> rb;
    // Degrees per second about the object's own axes, applied every physics step.
    glm::vec3 addedRotation{0.0f};

    void start() override;
    void frameStep() override;
    void physicsStep() override;
    void onContactBegin(const engine::Contact& contact) override;
    void onTriggerEnter(const engine::Contact& contact) override;

    // Behind the car: objects further back than this are pooled or removed.
    static constexpr float kPassedZ = -5.0f;
    // Vertical limits of a bobbing car.
    static constexpr float kLowest = 0.6f;
    static constexpr float kHighest = 6.0f;

private:
    void passed();
    void removeWithGroup();
    void pickUpGem();
    void pickUpBooster();
    void jumpPad();
};

}  // namespace game
