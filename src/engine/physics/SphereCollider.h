// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `radius` (local space, scaled by the largest axis scale).
class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius) : radius_(radius) {}

    // Local-space radius.
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    std::unique_ptr<btCollisionShape> makeShape(ColliderRecord& record,
                                                const glm::vec3& scale) const override;

    float radius_ = 0.5f;
};

}  // namespace engine
