// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/EffectRenderer.h"

#include "engine/core/Object.h"

namespace engine {

// Appends a quad as two triangles sharing the a-c diagonal, its indices counted from the vertices
// already there (after 8 vertices: 8, 9, 10, 8, 10, 11), and gives effects their object's position
// as default center.
void EffectGeometry::quad(const EffectVertex& a, const EffectVertex& b, const EffectVertex& c,
                          const EffectVertex& d) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    vertices.push_back(d);
    const std::uint32_t idx[] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), idx, idx + 6);
}

glm::vec3 EffectRenderer::center() const { return object().position(); }

}  // namespace engine
