// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine {

// Stores a capsule's settings and turns them into a Bullet capsule for the object's world scale. A
// setter that accepts its value calls shapeChanged, which has the world run makeShape again if the
// collider is active. Radius and height are not checked when set, so an unusable size is reported
// only when the shape is built.
void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::warning("CapsuleCollider on '", object().name(), "': axis ", axis,
                     " is not 0, 1 or 2; kept ", direction_);
        return;
    }
    direction_ = axis;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(ColliderRecord&,
                                                             const glm::vec3& scale) const {
    const int a = direction_;
    // A capsule stays round, so the larger cross scale sets the radius: along y at scale (2, 3,
    // 1), radius 0.5 becomes 1 and height 2 becomes 6, leaving 4 between the caps.
    const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    const float r = radius_ * across;
    const float h = height_ * scale[a];
    // The negated comparisons refuse NaN as well.
    if (!(r > 0.0f) || !(h >= 0.0f) || !std::isfinite(r + h)) {
        Log::warning("CapsuleCollider on '", object().name(), "': radius ", radius_, ", height ",
                     height_, " at scale (", scale.x, ", ", scale.y, ", ", scale.z,
                     ") is empty or not finite; the collider is left out of the world");
        return nullptr;
    }
    // A capsule shorter than its two caps is a sphere.
    const float straight = std::max(0.0f, h - 2.0f * r);
    if (a == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}

}  // namespace engine
