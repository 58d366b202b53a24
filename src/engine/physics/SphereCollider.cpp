// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine {

// Turns a local radius and the object's scale into a Bullet sphere shape, or into no shape when
// the size is unusable. The radius is stored before the change is reported, so a shape made in
// answer uses the new value.
void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(ColliderRecord&,
                                                            const glm::vec3& scale) const {
    // A sphere cannot be stretched: radius 0.5 at scale (1, 3, 2) becomes 1.5.
    const float r = radius_ * std::max({scale.x, scale.y, scale.z});
    // The negated comparison also catches NaN, which a plain `r <= 0` would let through.
    if (!(r > 0.0f) || !std::isfinite(r)) {
        Log::warning("SphereCollider on '", object().name(), "': radius ", radius_, " at scale (",
                     scale.x, ", ", scale.y, ", ", scale.z,
                     ") is empty or not finite; the collider is left out of the world");
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

}  // namespace engine
