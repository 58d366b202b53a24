// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/RadialFill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/OverlayBuilder.h"

namespace engine {

namespace {

// Draws a partial turn of a rectangle as triangles sharing one centre vertex. The sweep is first
// cut into angles: its start, its end and the corners it passes. Each angle then becomes a point
// on the rectangle's edge, mapped to a uv and to the screen, and joined to the point before it.
constexpr float kPi = 3.14159265358979f;

// Where a ray from the centre at `angle` leaves a rectangle of half size `half`.
glm::vec2 edgePoint(glm::vec2 centre, glm::vec2 half, float angle) {
    glm::vec2 d(std::cos(angle), std::sin(angle));
    // A ray almost parallel to an axis never reaches that pair of sides, so the huge distance lets
    // the other axis win the minimum and avoids a division by zero.
    float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return centre + d * std::min(tx, ty);
}

}  // namespace

void drawRadialFill(OverlayBuilder& out, const glm::mat3& toScreen, glm::vec2 lo, glm::vec2 hi,
                    glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color, float amount, int origin,
                    bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f || hi.x <= lo.x || hi.y <= lo.y) return;
    const glm::vec2 centre = (lo + hi) * 0.5f;
    const glm::vec2 half = (hi - lo) * 0.5f;
    const float starts[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = amount * 2.0f * kPi * (clockwise ? -1.0f : 1.0f);

    // Split the sweep at the rectangle's corners so that each fan triangle's outer edge lies
    // on one side of the rectangle.
    std::vector<float> angles = {0.0f};
    const float cornerAngle = std::atan2(half.y, half.x);
    const float corners[4] = {cornerAngle, kPi - cornerAngle, kPi + cornerAngle,
                              2 * kPi - cornerAngle};
    // `rel` is the turn from the start to a corner, and neighbouring full turns are tried because
    // the raw difference may be a turn off. Counter-clockwise from the bottom of a square, the
    // last corner gives 7pi/4 + pi/2 = 9pi/4, and with turn -1 the wanted pi/4.
    for (int turn = -1; turn <= 1; ++turn) {
        for (float c : corners) {
            float rel = c + turn * 2 * kPi - start;
            if (clockwise) rel = -rel;
            if (rel > 0.0f && rel < std::abs(sweep)) angles.push_back(rel);
        }
    }
    angles.push_back(std::abs(sweep));
    // Corners were collected in their own order; the fan needs them in sweep order.
    std::sort(angles.begin(), angles.end());

    auto uvAt = [&](glm::vec2 p) { return uvLo + (p - lo) / (hi - lo) * (uvHi - uvLo); };
    auto screen = [&](glm::vec2 p) { return glm::vec2(toScreen * glm::vec3(p, 1.0f)); };
    const auto c = out.vertex(screen(centre), uvAt(centre), color);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        float a = start + (clockwise ? -angles[i] : angles[i]);
        glm::vec2 p = edgePoint(centre, half, a);
        auto v = out.vertex(screen(p), uvAt(p), color);
        // The first edge point only opens the fan. A quarter of a square from the bottom has
        // angles 0, pi/4 and pi/2, so two triangles.
        if (i > 0) out.triangle(c, previous, v);
        previous = v;
    }
}

}  // namespace engine
