// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"

namespace engine {

// Records where a moving object has been and turns those points into a ribbon. Each advance ages
// the points, drops the expired ones and adds new ones at the back, so points_ stays oldest first.
// build only reads that list, blending width and colour by age.
void TrailRenderer::advance(float dt) {
    for (Point& p : points_) p.age += std::max(dt, 0.0f);
    float life = std::max(time, 1e-3f);
    points_.erase(std::remove_if(points_.begin(), points_.end(),
                                 [life](const Point& p) { return p.age >= life; }),
                  points_.end());
    if (!emitting) return;
    glm::vec3 head = object().position();
    // The distance is measured from the last dropped point, so slow movement adds up over several
    // frames until it is enough.
    if (points_.empty() || glm::distance(points_.back().position, head) >= minVertexDistance)
        points_.push_back({head, 0.0f});
}

void TrailRenderer::build(EffectGeometry& out, const EffectView& view) const {
    std::vector<glm::vec3> pts;
    std::vector<float> widths;
    std::vector<glm::vec4> colors;
    float life = std::max(time, 1e-3f);
    // Oldest first; the object itself is the head.
    for (const Point& p : points_) {
        float t = 1.0f - std::clamp(p.age / life, 0.0f, 1.0f);
        pts.push_back(p.position);
        widths.push_back(glm::mix(endWidth, startWidth, t));
        colors.push_back(glm::mix(endColor, startColor, t));
    }
    glm::vec3 head = object().position();
    // Joins the ribbon to the object between drops; the small threshold avoids a segment of almost
    // no length.
    if (emitting && (pts.empty() || glm::distance(pts.back(), head) > 1e-4f)) {
        pts.push_back(head);
        widths.push_back(startWidth);
        colors.push_back(startColor);
    }
    buildRibbon(out, view, pts, widths, colors, false);
}

}  // namespace engine
