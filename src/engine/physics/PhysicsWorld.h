// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "engine/core/EngineService.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

// The rigid-body world (Bullet). Each physics step it takes the placement of objects moved
// by code, advances exactly one step, writes the bodies' placement back to their objects,
// then tells behaviours about contacts and trigger entries that began in that step.
class PhysicsWorld : public EngineService {
public:
    static constexpr int kLayerCount = 32;
    // Objects on this layer are skipped by ray casts with the default layers.
    static constexpr int kIgnoreRaycastLayer = 2;
    // Every layer except the ignore-ray one.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    // What an unlimited ray cast reaches, in metres; longer rays lose precision in Bullet.
    static constexpr float kUnlimitedRayLength = 10000.0f;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void physicsStep(float dt) override;

    // Acceleration of bodies that use gravity, m/s^2; default (0, -9.81, 0).
    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& gravity);
    // The two-dimensional gravity tuning value that game code reads; default (0, -9.81).
    // It moves no body.
    glm::vec2 gravity2D() const { return gravity2D_; }
    void setGravity2D(const glm::vec2& gravity);

    // Collision matrix: whether objects on layers a and b touch (both ways). All do at first.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // The closest collider (triggers too) on one of `layers` along `ray` within
    // `maxDistance` metres.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kUnlimitedRayLength,
                                      std::uint32_t layers = kDefaultRaycastLayers) const;

    // Bodies and colliders in the world, for tools and tests.
    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    // Collision boxes the last step computed (what it costs to keep the broadphase current).
    std::size_t boxUpdates() const { return boxUpdates_; }

private:
    friend class Rigidbody;
    friend class Collider;
    struct Impl;

    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    // Remakes the Bullet body after its kind (kinematic or not) changed.
    void rebuildBody(Rigidbody& body);
    void updateBodyMass(Rigidbody& body);
    // The body's object was placed by code: put the body there.
    void teleportBody(Rigidbody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    // Builds the collider's shape again, keeping its current contacts.
    void rebuildCollider(Collider& collider);

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    glm::vec2 gravity2D_{0.0f, -9.81f};
    std::array<std::uint32_t, kLayerCount> layerMatrix_;
    std::size_t boxUpdates_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
