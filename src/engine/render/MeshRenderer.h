// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a mesh with a material at its object's placement. Renderers with the same mesh
// and the same material are drawn together in one instanced call.
class MeshRenderer final : public Component {
    ENGINE_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
        : mesh(std::move(mesh)), sharedMaterial_(std::move(material)) {}
    // A copy shares the material it was drawing; its own copy is made on demand again.
    MeshRenderer(const MeshRenderer& other)
        : Component(other),
          mesh(other.mesh),
          outlined(other.outlined),
          sharedMaterial_(other.sharedMaterial_) {}

    std::shared_ptr<const Mesh> mesh;
    // Rimmed by the renderer's outline while that is on (see Renderer::setOutline).
    bool outlined = false;

    // The material as shared with other renderers; changing it changes them all.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material, copied from the shared one on first use.
    Material& material();
    bool hasOwnMaterial() const { return ownMaterial_; }

private:
    std::shared_ptr<Material> sharedMaterial_;
    bool ownMaterial_ = false;
};

}  // namespace engine
