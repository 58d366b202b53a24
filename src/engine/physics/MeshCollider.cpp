// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Builds a Bullet shape from a mesh, as the convex hull of its vertices or as its triangles. The
// setters store a value and ask for a rebuild; makeShape then scales and checks the vertices,
// picks the kind of shape, and for triangles moves the data into the collider's record.
void MeshCollider::setMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(ColliderRecord& record,
                                                          const glm::vec3& scale) const {
    auto refuse = [&](const char* why) {
        Log::warning("MeshCollider on '", object().name(), "': ", why,
                     "; the collider is left out of the world");
        return nullptr;
    };
    if (!mesh_ || mesh_->positions.empty()) return refuse("no mesh or no vertices");
    // The world passes absolute scales, so a mirrored object passes this test; zero and NaN fail
    // it.
    if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f)) return refuse("zero scale");
    std::vector<btVector3> points;
    points.reserve(mesh_->positions.size());
    for (const glm::vec3& p : mesh_->positions) {
        // The scale is baked into the points, so a rescaled object needs a new shape. Checking
        // after the multiplication also catches products that overflow.
        const glm::vec3 s = p * scale;
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z))
            return refuse("a vertex is not finite");
        points.push_back(toBt(s));
    }
    bool hull = convex_;
    // record.body has to be set before this call, as the world does. A kinematic body may keep its
    // triangles.
    if (!hull && record.body && !record.body->body->isKinematic()) {
        Log::warning("MeshCollider on '", object().name(),
                     "': a moving body cannot use triangles; using the convex hull");
        hull = true;
    }
    if (hull) {
        btVector3 lo = points.front();
        btVector3 hi = points.front();
        for (const btVector3& p : points) {
            lo.setMin(p);
            hi.setMax(p);
        }
        // This is the squared diagonal of the bounding box: points (0, 0, 0) and (2, 0, 0) give 4
        // and pass, so flat or straight meshes are accepted.
        if ((hi - lo).length2() <= 0.0f) return refuse("all vertices coincide");
        // The hull shape copies the points, so the local vector may go away afterwards.
        return std::make_unique<btConvexHullShape>(points.front().m_floats,
                                                   static_cast<int>(points.size()),
                                                   sizeof(btVector3));
    }
    const auto& idx = mesh_->indices;
    if (idx.size() < 3 || idx.size() % 3 != 0) return refuse("indices do not form triangles");
    // With 4 vertices, index 4 is refused here, before Bullet gets raw pointers to the data.
    for (std::uint32_t i : idx)
        if (i >= points.size()) return refuse("an index is outside the vertex list");
    // The triangle shape reads these arrays in place, so they live in the record and must not be
    // resized while the shape is in use. points is not to be read after the move.
    record.vertices = std::move(points);
    // Bullet takes a triangle's face to be (v1 - v0) x (v2 - v0), right-handed; ours is
    // left-handed, so each triangle goes in turned over to face the same way.
    record.indices.resize(idx.size());
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        // Triangle (0, 1, 2) is stored as (0, 2, 1), which reverses the cross product.
        record.indices[i] = static_cast<int>(idx[i]);
        record.indices[i + 1] = static_cast<int>(idx[i + 2]);
        record.indices[i + 2] = static_cast<int>(idx[i + 1]);
    }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(idx.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(record.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(record.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(record.vertices.data());
    // btVector3 has a fourth, padding component, so the stride is its full size and not three
    // floats.
    part.m_vertexStride = sizeof(btVector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    record.meshArrays = std::make_unique<btTriangleIndexVertexArray>();
    record.meshArrays->addIndexedMesh(part, PHY_INTEGER);
    return std::make_unique<btBvhTriangleMeshShape>(record.meshArrays.get(), true);
}

}  // namespace engine
