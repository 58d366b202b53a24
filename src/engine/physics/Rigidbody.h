// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
struct BodyRecord;

// A rigid body: the object moves under gravity, forces and contacts, and its colliders (on
// it and below it) move with it. Its origin is its centre of mass.
class Rigidbody final : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    // A copy has the settings and motion of the original and a body of its own once enabled.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // Kilograms; zero, negative and non-finite values are refused.
    float mass() const { return mass_; }
    void setMass(float mass);

    // Metres per second, world space.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    // Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);
    // Both velocities zero.
    void stop();

    // Whether world gravity pulls the body.
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // A frozen body keeps its rotation whatever pushes it (code may still rotate it).
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    // World axes along which the body keeps its place whatever pushes it, gravity too (code
    // may still move it); its speed along them stays zero.
    glm::bvec3 freezePosition() const { return freezePosition_; }
    void setFreezePosition(glm::bvec3 axes);
    // A kinematic body is moved only by code and pushes others without being pushed.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);

    // A force in newtons, acting over the next physics step (velocity change F x dt / m).
    void addForce(const glm::vec3& force);
    // An instant velocity change of impulse / mass (newton seconds).
    void addImpulse(const glm::vec3& impulse);
    // A torque in newton metres acting over the next physics step.
    void addTorque(const glm::vec3& torque);

    // World placement of the body, the same as its object's.
    glm::vec3 position() const;
    // Moves the body and its object at once; the world sees the new place from now on.
    void setPosition(const glm::vec3& position);
    glm::quat rotation() const;
    // Turns the body and its object at once.
    void setRotation(const glm::quat& rotation);

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;

    // Writes the settings into the Bullet body.
    void applySettings();
    // `v` without its parts along frozen axes.
    glm::vec3 unfrozen(glm::vec3 v) const;

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    glm::bvec3 freezePosition_{false};
    bool kinematic_ = false;
    // Motion kept while the body is out of the world.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    // Pushes given while out of the world, applied on entry.
    glm::vec3 pendingForce_{0.0f};
    glm::vec3 pendingTorque_{0.0f};

    PhysicsWorld* world_ = nullptr;
    BodyRecord* record_ = nullptr;
};

}  // namespace engine
