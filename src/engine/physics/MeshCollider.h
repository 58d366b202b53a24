// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

// A collider shaped like a mesh: its convex hull, or (convex off) the triangles themselves.
// A body that moves uses the hull either way, since Bullet moves no triangle soups. Ray
// casts meet triangles only from the side they face (counter-clockwise seen from there).
class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<const Mesh> mesh, bool convex = true)
        : mesh_(std::move(mesh)), convex_(convex) {}

    // The mesh the shape is built from; changing it (or its version) rebuilds the shape.
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<const Mesh> mesh);
    // Hull (true) or triangles (false).
    bool convex() const { return convex_; }
    void setConvex(bool convex);

private:
    std::unique_ptr<btCollisionShape> makeShape(ColliderRecord& record,
                                                const glm::vec3& scale) const override;
    std::uint64_t shapeVersion() const override { return mesh_ ? mesh_->version : 0; }

    std::shared_ptr<const Mesh> mesh_;
    bool convex_ = true;
};

}  // namespace engine
