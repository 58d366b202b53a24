// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths, local space) around the collider's centre.
class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    BoxCollider() = default;
    explicit BoxCollider(const glm::vec3& size) : size_(size) {}

    // Full edge lengths in local space.
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);

private:
    std::unique_ptr<btCollisionShape> makeShape(ColliderRecord& record,
                                                const glm::vec3& scale) const override;

    glm::vec3 size_{1.0f};
};

}  // namespace engine
