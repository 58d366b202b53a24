// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/EffectRenderer.h"

namespace engine {

// A polyline drawn as a camera-facing ribbon through its points, open or as a closed
// loop, in the object's local space or in world space.
class LineRenderer : public EffectRenderer {
    ENGINE_COMPONENT(LineRenderer)
public:
    std::vector<glm::vec3> points;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};

    int positionCount() const { return static_cast<int>(points.size()); }
    // Keeps the first `count` points, adding points at the origin if there are fewer.
    void setPositionCount(int count);
    void setPosition(int index, const glm::vec3& p);
    void setPositions(const std::vector<glm::vec3>& p) { points = p; }
    void setWidth(float width) { startWidth = endWidth = width; }
    void setColor(glm::vec4 color) { startColor = endColor = color; }

    void build(EffectGeometry& out, const EffectView& view) const override;
};

// Appends a camera-facing ribbon through world points with a width and colour at each.
void buildRibbon(EffectGeometry& out, const EffectView& view, const std::vector<glm::vec3>& pts,
                 const std::vector<float>& widths, const std::vector<glm::vec4>& colors,
                 bool closed);

}  // namespace engine
