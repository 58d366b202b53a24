// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/MeshRenderer.h"

namespace engine {

// Gives a renderer a private material only on demand: the first material() call swaps the shared
// pointer for a copy, and setSharedMaterial() clears the flag so the next call copies again.
void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    ownMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        sharedMaterial_ = sharedMaterial_ ? std::make_shared<Material>(*sharedMaterial_)
                                          : std::make_shared<Material>();
        ownMaterial_ = true;
    }
    return *sharedMaterial_;
}

}  // namespace engine
