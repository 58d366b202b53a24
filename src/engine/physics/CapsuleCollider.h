// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule of `radius` whose total length `height` (caps included) runs along the local
// axis `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, int direction = 1)
        : radius_(radius), height_(height), direction_(direction) {}

    // Local-space sizes and the long axis.
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setRadius(float radius);
    void setHeight(float height);
    void setDirection(int axis);

private:
    std::unique_ptr<btCollisionShape> makeShape(ColliderRecord& record,
                                                const glm::vec3& scale) const override;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
