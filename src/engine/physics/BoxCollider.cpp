// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine {

namespace {
// Bullet keeps a collision margin inside the box; tiny boxes need a smaller one.
constexpr float kMaxMargin = 0.04f;
}  // namespace

void BoxCollider::setSize(const glm::vec3& size) {
    size_ = size;
    shapeChanged();
}

// btBoxShape takes half extents, so a size of (2, 1, 0.5) at scale 1 becomes (1, 0.5, 0.25).
std::unique_ptr<btCollisionShape> BoxCollider::makeShape(ColliderRecord&,
                                                         const glm::vec3& scale) const {
    const glm::vec3 half = 0.5f * size_ * scale;
    const float smallest = std::min({half.x, half.y, half.z});
    // Written as a negation so that a NaN in smallest is refused too. std::min can pass over a NaN
    // in another axis, which the sum then catches along with infinities.
    if (!(smallest > 0.0f) || !std::isfinite(half.x + half.y + half.z)) {
        Log::warning("BoxCollider on '", object().name(), "': size (", size_.x, ", ", size_.y, ", ",
                     size_.z, ") at scale (", scale.x, ", ", scale.y, ", ", scale.z,
                     ") is empty or not finite; the collider is left out of the world");
        return nullptr;
    }
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // The margin is a fifth of the smallest half extent, up to the cap: 0.1 gives 0.02, while 0.2
    // and above give 0.04.
    shape->setMargin(std::min(kMaxMargin, smallest * 0.2f));
    return shape;
}

}  // namespace engine
