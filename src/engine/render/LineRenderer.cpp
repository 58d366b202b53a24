// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

// Turns a list of points into a flat strip of triangles that faces the camera. build() copies the
// points, moves them to world space if needed, blends width and colour from start to end and
// passes everything to buildRibbon(). That appends two vertices per point and two triangles per
// segment to geometry that may already hold other effects. Fewer than two points draw nothing.
void LineRenderer::setPositionCount(int count) {
    points.resize(static_cast<std::size_t>(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::setPosition(int index, const glm::vec3& p) {
    if (index >= 0 && index < positionCount()) points[static_cast<std::size_t>(index)] = p;
}

void LineRenderer::build(EffectGeometry& out, const EffectView& view) const {
    if (points.size() < 2) return;
    std::vector<glm::vec3> world = points;
    if (!useWorldSpace) {
        const glm::mat4& m = object().localToWorld();
        for (auto& p : world) p = glm::vec3(m * glm::vec4(p, 1.0f));
    }
    std::size_t n = world.size();
    std::vector<float> widths(n);
    std::vector<glm::vec4> colors(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The blend follows the point's index, not the distance along the line: of 5 points, the
        // third gets t = 0.5 however unevenly they are spaced.
        float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        widths[i] = glm::mix(startWidth, endWidth, t);
        colors[i] = glm::mix(startColor, endColor, t);
    }
    buildRibbon(out, view, world, widths, colors, loop);
}

// `widths` and `colors` need an entry for each point, since they are read with the same index.
void buildRibbon(EffectGeometry& out, const EffectView& view, const std::vector<glm::vec3>& pts,
                 const std::vector<float>& widths, const std::vector<glm::vec4>& colors,
                 bool closed) {
    std::size_t n = pts.size();
    if (n < 2) return;
    // Indices count from here because `out` may already hold vertices.
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t prev = i > 0 ? i - 1 : (closed ? n - 1 : 0);
        std::size_t next = i + 1 < n ? i + 1 : (closed ? 0 : n - 1);
        glm::vec3 tangent = pts[next] - pts[prev];
        // Neighbours at the same place give no direction, so the camera's right stands in.
        if (glm::dot(tangent, tangent) < 1e-12f) tangent = view.cameraRight;
        glm::vec3 toCamera = view.cameraPosition - pts[i];
        glm::vec3 side = glm::cross(tangent, toCamera);
        float len = glm::length(side);
        // A line seen end-on has a cross product near zero; dividing by its length would give NaN
        // vertices.
        side = len > 1e-6f ? side / len : view.cameraUp;
        side *= widths[i] * 0.5f;
        float v = static_cast<float>(i) / static_cast<float>(n - 1);
        out.vertices.push_back({pts[i] - side, colors[i], {0.0f, v}});
        out.vertices.push_back({pts[i] + side, colors[i], {1.0f, v}});
    }
    std::size_t segments = closed ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        auto a = base + static_cast<std::uint32_t>(2 * s);
        // The modulo joins a closed loop: with 4 points, segment 3 links vertices 6 and 7 back to
        // 0 and 1.
        auto b = base + static_cast<std::uint32_t>(2 * ((s + 1) % n));
        out.indices.insert(out.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}

}  // namespace engine
