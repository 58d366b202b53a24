// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Ties a collider's settings to its place in the physics world: enabling adds it, disabling or
// destroying takes it out, and a changed setting rebuilds its shape while it is active. world_
// stays set after disabling, while record_ is set only during a stay in the world.
Collider::Collider(const Collider& other)
    : Component(other), trigger_(other.trigger_), center_(other.center_) {}

Collider::~Collider() {
    // A world destroyed first has cleared both pointers, so this call is skipped.
    if (world_ && record_) world_->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::warning(typeName(), ": centre is not finite; kept (", center_.x, ", ", center_.y,
                     ", ", center_.z, ")");
        return;
    }
    center_ = center;
    shapeChanged();
}

Rigidbody* Collider::attachedBody() const {
    return record_ && record_->body ? record_->body->body : nullptr;
}

void Collider::onEnable() {
    world_ = &engine().service<PhysicsWorld>();
    world_->addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::shapeChanged() {
    // A setting changed while disabled is just stored; the next onEnable builds from it.
    if (!world_ || !isActiveAndEnabled()) return;
    // A collider already in the world keeps its id, so pairs that still touch do not report a new
    // entry.
    world_->rebuildCollider(*this);
}

}  // namespace engine
