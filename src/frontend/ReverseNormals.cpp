// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ReverseNormals.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// Must run once per object: a second pass would turn the mesh back. Without a mesh it only warns.
void ReverseNormals::awake() {
    auto* renderer = object().get<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh) {
        engine::Log::warning("ReverseNormals on '", object().name(),
                             "': no mesh to turn inside out; add a mesh renderer with a mesh");
        return;
    }
    // A copy of its own: the mesh may be shared with objects that keep their outside.
    auto mesh = std::make_shared<engine::Mesh>(*renderer->mesh);
    // Normals must point to the new visible side, or it would be lit as if seen from behind.
    for (glm::vec3& n : mesh->normals) n = -n;
    // Swapping two corners reverses the winding, which decides a triangle's front: (a, b, c)
    // becomes (b, a, c). The bound leaves out an incomplete last triple.
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
        std::swap(mesh->indices[i], mesh->indices[i + 1]);
    mesh->touch();
    renderer->mesh = mesh;
    // The collider gets the same copy as the renderer, so ray casts meet the side that is drawn.
    if (auto* collider = object().get<engine::MeshCollider>())
        collider->setMesh(mesh);
    else
        engine::Log::warning("ReverseNormals on '", object().name(),
                             "': no mesh collider; only the drawn side turns");
}

}  // namespace game
