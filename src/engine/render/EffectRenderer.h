// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// One vertex of a particle, line or trail, already in world space.
struct EffectVertex {
    glm::vec3 position;
    glm::vec4 color;
    glm::vec2 uv;
};

// Triangles an effect builds for one frame.
struct EffectGeometry {
    std::vector<EffectVertex> vertices;
    std::vector<std::uint32_t> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    // A quad from four corners in order around it.
    void quad(const EffectVertex& a, const EffectVertex& b, const EffectVertex& c,
              const EffectVertex& d);
};

// What an effect needs to know of the camera to face it.
struct EffectView {
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
};

// Base of the effects whose triangles are rebuilt on the CPU every drawn frame
// (particles, lines, trails). They only change while a renderer draws them, so they
// cost nothing in a headless run.
class EffectRenderer : public Component {
public:
    EffectRenderer() = default;
    EffectRenderer(const EffectRenderer& other) = default;

    // Drawn unlit and blended as the material says; nullptr draws nothing.
    std::shared_ptr<Material> material;

    // Moves the effect on by `dt` seconds of game time.
    virtual void advance(float /*dt*/) {}
    // Appends this frame's triangles.
    virtual void build(EffectGeometry& out, const EffectView& view) const = 0;
    // Where the effect is, for drawing far ones first.
    virtual glm::vec3 center() const;
    // Particles without a texture are drawn as soft round dots.
    virtual bool wantsSoftDot() const { return false; }
};

}  // namespace engine
