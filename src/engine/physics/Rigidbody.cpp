// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Keeps a body's state in two places: the component's own fields while it has no record, and the
// Bullet body once onEnable has entered it in the world. Setters store a value and, if `record_`
// is set, pass it on; the velocity getters then read Bullet, since stepping changes motion there
// and not in the fields. onDisable copies that motion back before the body leaves. Placement is
// not stored here at all: it lives in the object, which the world is told to follow after a move.
bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool usable(const Rigidbody& body, const glm::vec3& v, const char* what) {
    if (finite(v)) return true;
    Log::warning("Rigidbody on '", body.object().name(), "': ", what,
                 " is not finite; ignored");
    return false;
}
}  // namespace

// Velocities come through the getters because the original's fields may lag behind Bullet.
// `world_`, `record_` and the pending pushes keep their defaults, so two components never share
// one record.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      useGravity_(other.useGravity_),
      freezeRotation_(other.freezeRotation_),
      freezePosition_(other.freezePosition_),
      kinematic_(other.kinematic_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    if (world_ && record_) world_->removeBody(*this);
}

void Rigidbody::setMass(float mass) {
    // The negated test also catches NaN, for which every comparison is false. Keeping mass above
    // zero lets addImpulse divide by it.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::warning("Rigidbody on '", object().name(), "': mass ", mass,
                     " must be positive and finite; kept ", mass_);
        return;
    }
    mass_ = mass;
    if (record_) world_->updateBodyMass(*this);
}

glm::vec3 Rigidbody::velocity() const {
    return record_ ? toGlm(record_->rigid->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    if (!usable(*this, velocity, "velocity")) return;
    // The linear factor does not filter a velocity set directly, so frozen axes are cleared here:
    // with y frozen, (3, 4, 5) becomes (3, 0, 5).
    velocity_ = unfrozen(velocity);
    if (record_) record_->rigid->setLinearVelocity(toBt(velocity_));
}

glm::vec3 Rigidbody::angularVelocity() const {
    return record_ ? toGlm(record_->rigid->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
    if (!usable(*this, velocity, "angular velocity")) return;
    angularVelocity_ = freezeRotation_ ? glm::vec3(0.0f) : velocity;
    if (record_) record_->rigid->setAngularVelocity(toBt(angularVelocity_));
}

void Rigidbody::stop() {
    setVelocity(glm::vec3(0.0f));
    setAngularVelocity(glm::vec3(0.0f));
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    applySettings();
}

void Rigidbody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (freeze) angularVelocity_ = glm::vec3(0.0f);
    applySettings();
}

void Rigidbody::setFreezePosition(glm::bvec3 axes) {
    freezePosition_ = axes;
    velocity_ = unfrozen(velocity_);
    applySettings();
}

glm::vec3 Rigidbody::unfrozen(glm::vec3 v) const {
    for (int i = 0; i < 3; ++i)
        if (freezePosition_[i]) v[i] = 0.0f;
    return v;
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    if (record_) world_->rebuildBody(*this);
}

void Rigidbody::addForce(const glm::vec3& force) {
    if (!usable(*this, force, "force")) return;
    // Bullet adds forces up until the step and applies the linear factor itself, so frozen axes
    // need no filtering here.
    if (record_)
        record_->rigid->applyCentralForce(toBt(force));
    else
        pendingForce_ += force;
}

void Rigidbody::addImpulse(const glm::vec3& impulse) {
    if (!usable(*this, impulse, "impulse")) return;
    // Without this a kinematic body outside the world would gather speed in the last branch.
    if (kinematic_) return;
    // Outside the world the division is done by hand: impulse (6, 0, 0) on mass 2 adds 3 m/s along
    // x.
    if (record_)
        record_->rigid->applyCentralImpulse(toBt(impulse));
    else
        velocity_ += unfrozen(impulse / mass_);
}

void Rigidbody::addTorque(const glm::vec3& torque) {
    if (!usable(*this, torque, "torque")) return;
    if (record_)
        record_->rigid->applyTorque(toBt(torque));
    else if (!freezeRotation_)
        pendingTorque_ += torque;
}

// The object holds the body's placement after every step and any move made by code since,
// so it is never behind the world.
glm::vec3 Rigidbody::position() const { return object().position(); }

void Rigidbody::setPosition(const glm::vec3& position) {
    if (!usable(*this, position, "position")) return;
    // The object moves first, because teleportBody brings the body to wherever the object is.
    object().setPosition(position);
    if (record_) world_->teleportBody(*this);
}

glm::quat Rigidbody::rotation() const { return object().rotation(); }

void Rigidbody::setRotation(const glm::quat& rotation) {
    const glm::vec4 q(rotation.x, rotation.y, rotation.z, rotation.w);
    // One NaN or infinite part makes the sum non-finite, so a single test covers all four. The
    // second test refuses a length below 1e-6, such as all zeros, which gives no direction to
    // normalise.
    if (!std::isfinite(q.x + q.y + q.z + q.w) || glm::dot(q, q) < 1e-12f) {
        Log::warning("Rigidbody on '", object().name(), "': rotation is not usable; ignored");
        return;
    }
    object().setRotation(rotation);
    if (record_) world_->teleportBody(*this);
}

void Rigidbody::onEnable() {
    // Must be set before entry, as applySettings reads gravity through it.
    world_ = &engine().service<PhysicsWorld>();
    world_->addBody(*this);
}

void Rigidbody::onDisable() {
    if (!record_) return;
    // Both reads must precede removeBody, while the getters can still reach the Bullet body.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    world_->removeBody(*this);
}

void Rigidbody::applySettings() {
    if (!record_) return;
    btRigidBody& rb = *record_->rigid;
    rb.setAngularFactor(freezeRotation_ ? 0.0f : 1.0f);
    // A zero angular factor stops new spin only; what the body already has must be cleared.
    if (freezeRotation_) rb.setAngularVelocity(btVector3(0, 0, 0));
    // A body that cannot turn keeps no spin, so its gyroscopic push is nought: not worth the
    // solver's work each step.
    const int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    rb.setFlags(freezeRotation_ ? rb.getFlags() & ~gyroscopic : rb.getFlags() | gyroscopic);
    // Bullet scales every push, contacts and gravity too, by the linear factor.
    rb.setLinearFactor(btVector3(freezePosition_.x ? 0.0f : 1.0f, freezePosition_.y ? 0.0f : 1.0f,
                                 freezePosition_.z ? 0.0f : 1.0f));
    // Likewise, the linear factor leaves existing speed alone, so motion along a newly frozen axis
    // would carry on.
    rb.setLinearVelocity(toBt(unfrozen(toGlm(rb.getLinearVelocity()))));
    if (useGravity_) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(toBt(world_->gravity()));
    } else {
        // The flag keeps Bullet's world from handing its gravity to this body again; the zero
        // below removes what the body already stores.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

}  // namespace engine
