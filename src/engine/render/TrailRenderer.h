// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/EffectRenderer.h"

namespace engine {

// A ribbon left behind a moving object: it drops a point whenever the object has moved
// `minVertexDistance`, and each point fades out over `time` seconds of game time. The
// material's "_Color" and "_EmissionColor" colour it.
class TrailRenderer : public EffectRenderer {
    ENGINE_COMPONENT(TrailRenderer)
public:
    // Seconds a point lives.
    float time = 1.0f;
    float startWidth = 0.3f;
    float endWidth = 0.0f;
    float minVertexDistance = 0.1f;
    // At the head and at the tail.
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool emitting = true;

    int pointCount() const { return static_cast<int>(points_.size()); }
    void clear() { points_.clear(); }

    void advance(float dt) override;
    void build(EffectGeometry& out, const EffectView& view) const override;

private:
    struct Point {
        glm::vec3 position;
        float age;
    };
    std::vector<Point> points_;
};

}  // namespace engine
