// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/ContactTracker.h"

#include <utility>

namespace engine {

namespace {
// Points closer than this count as touching; Bullet also keeps points slightly apart.
constexpr float kTouchDistance = 0.001f;

glm::vec3 velocityOf(const ColliderRecord& c) {
    return c.body ? toGlm(c.body->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}
}  // namespace

// Both looks at a step add to the same seen_ and begun_, so a pair found before the solver is
// skipped in the second look and keeps the velocities from the first.
void ContactTracker::observe(btDispatcher& dispatcher,
                             const std::array<std::uint32_t, 32>& layerMatrix) {
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            ColliderRecord* a = colliderOf(manifold->getBody0(), pt.m_index0);
            ColliderRecord* b = colliderOf(manifold->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            // With a on layer 2 and b on layer 5, bit 5 of row 2 must be set.
            if (!((layerMatrix[physicsLayer(*a)] >> physicsLayer(*b)) & 1u)) continue;
            // Ordering the ids gives one key whichever side Bullet lists first: 7 with 3 and 3
            // with 7 both become {3, 7}.
            const Key key{std::min(a->id, b->id), std::max(a->id, b->id)};
            if (seen_.count(key)) continue;
            const bool wasIn = entered_.count(key) > 0;
            // At distance 0.01 a new pair is skipped, while an entered one still counts as
            // present.
            if (!wasIn && pt.getDistance() > kTouchDistance) continue;
            // Continuing pairs must be marked too, or they would drop out of entered_ and report
            // again next step.
            seen_.insert(key);
            if (wasIn) continue;
            ContactBegin event;
            event.a = a;
            event.b = b;
            event.trigger = a->collider->isTrigger() || b->collider->isTrigger();
            event.velocityA = velocityOf(*a);
            event.velocityB = velocityOf(*b);
            event.point = 0.5f * (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB()));
            event.normalFromB = toGlm(pt.m_normalWorldOnB);
            begun_.push_back(event);
        }
    }
}

void ContactTracker::finishStep(std::vector<ContactBegin>& begun) {
    begun.insert(begun.end(), begun_.begin(), begun_.end());
    begun_.clear();
    // This step's pairs become the entered set for the next one. A pair missing from it has
    // separated and can report again.
    std::swap(entered_, seen_);
    seen_.clear();
}

}  // namespace engine
