// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_set>
#include <vector>

#include "engine/physics/PhysicsRecords.h"

namespace engine {

// A pair of colliders that began touching (or overlapping, for triggers) in the last step.
struct ContactBegin {
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    bool trigger = false;
    // Velocities of the two bodies as they met (zero for a side without a body).
    glm::vec3 velocityA{0.0f};
    glm::vec3 velocityB{0.0f};
    glm::vec3 point{0.0f};
    // Points from b towards a.
    glm::vec3 normalFromB{0.0f};
};

// Reads Bullet's contact manifolds and reports each pair once per entry. A step is looked
// at twice: before the solver (contacts found at the start of the step, with the speeds
// they met at) and after it (contacts the step's motion made). A pair stays entered while
// its manifold keeps points, so resting contacts that hover around zero distance do not
// report again and again.
class ContactTracker {
public:
    // Notes the touching pairs the manifolds show now.
    void observe(btDispatcher& dispatcher, const std::array<std::uint32_t, 32>& layerMatrix);
    // Ends the step: appends the pairs that began in it, in the order they were seen.
    void finishStep(std::vector<ContactBegin>& begun);

private:
    struct Key {
        std::uint64_t lo;
        std::uint64_t hi;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
        }
    };

    // Pairs entered as of the previous step, and as of this one so far.
    std::unordered_set<Key, KeyHash> entered_;
    std::unordered_set<Key, KeyHash> seen_;
    std::vector<ContactBegin> begun_;
};

}  // namespace engine
