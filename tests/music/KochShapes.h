// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "music/KochGenerator.h"

namespace musictest {

// The classic bump: a side in thirds, the middle third raised to a peak.
inline const std::vector<game::KochGenerator::Keyframe> kKoch{
    {0.0f, 0.0f}, {1.0f / 3.0f, 0.0f}, {0.5f, 0.2887f}, {2.0f / 3.0f, 0.0f}, {1.0f, 0.0f}};

// The smoothed curve through `points` as a new list.
inline std::vector<glm::vec3> smoothed(const std::vector<glm::vec3>& points, int steps) {
    std::vector<glm::vec3> curve;
    game::KochGenerator::BezierCurve(points, steps, curve);
    return curve;
}

}  // namespace musictest
