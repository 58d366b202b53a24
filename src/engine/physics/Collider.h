// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderRecord;

// A collision shape on a scene object. It moves with the nearest body on its object or a
// parent; without one it stays where its object is, following moves made by code. A trigger
// reports entries and pushes nothing.
class Collider : public Component {
public:
    Collider() = default;
    // A copy has the settings of the original and no place in the world until enabled.
    Collider(const Collider& other);
    ~Collider() override;

    // A trigger reports entries and pushes nothing.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape's centre in the object's local space.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);

    // The body this collider moves with, or nullptr.
    Rigidbody* attachedBody() const;
    // True while the collider takes part in the simulation.
    bool inWorld() const { return record_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

protected:
    // Builds the shape again after a shape setting changed.
    void shapeChanged();

private:
    friend class PhysicsWorld;

    // The Bullet shape for an object of world scale `scale` (record keeps data it points
    // into), or nullptr after a warning when the settings give no usable shape.
    virtual std::unique_ptr<btCollisionShape> makeShape(ColliderRecord& record,
                                                        const glm::vec3& scale) const = 0;
    // Changes when the shape's source data changes (mesh colliders).
    virtual std::uint64_t shapeVersion() const { return 0; }

    bool trigger_ = false;
    glm::vec3 center_{0.0f};
    PhysicsWorld* world_ = nullptr;
    ColliderRecord* record_ = nullptr;
};

}  // namespace engine
