// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Bullet side of bodies and colliders. Only the physics sources include this header.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// What the user index of a Bullet collision object says its user pointer is.
enum ProxyKind : int { kBodyProxy = 1, kColliderProxy = 2 };

struct ColliderRecord;

struct BodyRecord {
    Rigidbody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    // Solid colliders in the order of the compound's children.
    std::vector<ColliderRecord*> solids;
    // Some solid lives on a child object, so its place in the compound follows that child.
    bool hasDescendantSolids = false;
    // The object's placement as last written or read, to see moves made by code.
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool warnedNonFinite = false;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    // Identifies one stay in the world; a collider that leaves and returns gets a new one.
    std::uint64_t id = 0;
    std::unique_ptr<btCollisionShape> shape;
    // Data a triangle-mesh shape points into.
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    // The world scale and shape version the shape was built for.
    glm::vec3 builtScale{1.0f};
    std::uint64_t builtVersion = 0;
    // The body this collider moves with, or nullptr.
    BodyRecord* body = nullptr;
    // Own collision object of a collider without a body and of every trigger.
    std::unique_ptr<btCollisionObject> object;
    bool warnedNonFinite = false;
};

// The layer a collider touches others on: a body's solids all use the body's object's layer.
inline int physicsLayer(const ColliderRecord& record) {
    if (record.body && !record.collider->isTrigger()) return record.body->body->object().layer();
    return record.collider->object().layer();
}

// The collider behind one side of a Bullet contact or ray hit; `child` picks the part of a
// body's compound shape.
inline ColliderRecord* colliderOf(const btCollisionObject* object, int child) {
    if (object->getUserIndex() == kColliderProxy)
        return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyProxy) return nullptr;
    auto* body = static_cast<BodyRecord*>(object->getUserPointer());
    if (body->solids.empty()) return nullptr;
    if (child >= 0 && child < static_cast<int>(body->solids.size())) return body->solids[child];
    return body->solids.front();
}

}  // namespace engine
