// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/SceneryModels.h"

#include <algorithm>
#include <cmath>

#include "content/MeshBuilder.h"

namespace game {

namespace {

// Builds the roadside pieces from MeshBuilder solids, each as a white body mesh and a coloured
// glow mesh around a local origin with the ground at y = 0. build() picks one of the fixed pieces
// by kind, while rail() and block() take parameters and are called directly. The road side of a
// piece is -x, so the lamp arm, the rail's strips and the blocks' windows are on that side. Glow
// parts stand slightly proud of the walls they decorate, because coplanar faces would flicker.
const glm::vec4 kWhite{1.0f};
const glm::vec4 kCyan{0.2f, 0.9f, 1.0f, 1.0f};
const glm::vec4 kMagenta{1.0f, 0.2f, 0.85f, 1.0f};
const glm::vec4 kViolet{0.6f, 0.3f, 1.0f, 1.0f};
const glm::vec4 kAmber{1.0f, 0.6f, 0.15f, 1.0f};
const glm::vec4 kRed{1.0f, 0.1f, 0.15f, 1.0f};
const float kPi = 3.14159265f;
// How far a city block reaches along the road either side of its piece.
const float kBlockReach = 32.0f;

using Kind = SceneryModels::Kind;
using Piece = SceneryModels::Piece;

Piece neonPylon() {
    MeshBuilder body, glow;
    // The 45 degree turn sets the four sides square to the x and z axes; the bands and the tip use
    // the same turn to line up with them.
    body.frustum({0, 0, 0}, 0.8f, 0.3f, 8.0f, 4, kWhite, 45.0f);
    for (int i = 0; i < 3; ++i) {
        float y = 1.8f + 2.1f * static_cast<float>(i);
        // The pylon's radius at this height plus a margin of 0.06: at y = 1.8 it is 0.8 - 0.1125 +
        // 0.06 = 0.7475.
        float r = 0.8f - 0.5f * y / 8.0f + 0.06f;
        glow.frustum({0, y, 0}, r, r - 0.01f, 0.22f, 4, i == 1 ? kMagenta : kCyan, 45.0f);
    }
    glow.frustum({0, 8.0f, 0}, 0.32f, 0.0f, 0.8f, 4, kMagenta, 45.0f);
    return {Kind::NeonPylon, "Neon Pylon", body.build(), glow.build(), 8.0f};
}

Piece arch() {
    MeshBuilder body, glow;
    const float span = 7.5f, legTop = 5.0f;
    const int segments = 10;
    // A flattened half circle from the top of the +x leg (i = 0) to that of the -x leg (i = 10).
    // With a radius of 7.5 the crown is at 5 + 7.5 * 0.55 = 9.125.
    auto point = [&](float radius, int i) {
        float a = kPi * static_cast<float>(i) / segments;
        return glm::vec3(std::cos(a) * radius, legTop + std::sin(a) * radius * 0.55f, 0.0f);
    };
    for (float side : {-1.0f, 1.0f}) {
        body.box({side * span, legTop * 0.5f, 0}, {0.8f, legTop, 0.8f}, kWhite);
        // Set on the inner faces of the legs, which are at 7.1 from the middle.
        glow.box({side * (span - 0.42f), legTop * 0.5f, -0.3f}, {0.08f, legTop, 0.08f}, kCyan);
    }
    for (int i = 0; i < segments; ++i) {
        body.bar(point(span, i), point(span, i + 1), 0.8f, kWhite);
        glm::vec3 a = point(span - 0.42f, i), b = point(span - 0.42f, i + 1);
        glow.bar(a + glm::vec3(0, 0, -0.3f), b + glm::vec3(0, 0, -0.3f), 0.1f, kMagenta);
        glm::vec3 c = point(span + 0.42f, i), d = point(span + 0.42f, i + 1);
        glow.bar(c + glm::vec3(0, 0, -0.3f), d + glm::vec3(0, 0, -0.3f), 0.08f, kCyan);
    }
    return {Kind::Arch, "Arch", body.build(), glow.build(), 0.0f};
}

Piece palm() {
    MeshBuilder body, glow;
    glm::vec3 base(0.0f);
    float lean = -0.12f;
    for (int i = 0; i < 6; ++i) {
        float r0 = 0.32f - 0.03f * static_cast<float>(i);
        body.frustum(base, r0, r0 - 0.04f, 1.2f, 6, kWhite, 0.0f);
        // The sideways step grows with i, which bends the trunk in a curve though each segment
        // stands upright; the crown ends up at x = -0.72, y = 6.9. Rising 1.15 per segment of 1.2
        // makes them overlap, so no gap opens at the joints.
        base += glm::vec3(lean * static_cast<float>(i) * 0.4f, 1.15f, 0.0f);
    }
    glm::vec3 top = base;
    for (int i = 0; i < 7; ++i) {
        float yaw = 360.0f * static_cast<float>(i) / 7.0f + 10.0f;
        float a = glm::radians(yaw);
        glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
        // Each frond is two bars that rise to 0.35 above the crown and then droop to 0.6 below it.
        glm::vec3 mid = top + dir * 1.2f + glm::vec3(0, 0.35f, 0);
        glm::vec3 tip = top + dir * 2.5f + glm::vec3(0, -0.6f, 0);
        glm::vec4 c = i % 2 ? kCyan : glm::vec4(0.3f, 1.0f, 0.5f, 1.0f);
        glow.bar(top, mid, 0.12f, c);
        glow.bar(mid, tip, 0.1f, c);
    }
    // Covers the point where the fronds meet the trunk.
    body.bipyramid(top, 0.35f, 0.2f, 0.3f, 5, kWhite);
    return {Kind::Palm, "Palm", body.build(), glow.build(), 7.5f};
}

Piece tower() {
    MeshBuilder body, glow;
    const float w = 5.0f, h = 26.0f, d = 5.0f;
    body.box({0, h * 0.5f, 0}, {w, h, d}, kWhite);
    // The upper parts stack on the roof at 26: this block up to 28, the mast up to 33, and the
    // lamp around its tip.
    body.box({0, h + 1.0f, 0}, {w * 0.6f, 2.0f, d * 0.6f}, kWhite);
    body.bar({0, h + 2.0f, 0}, {0, h + 7.0f, 0}, 0.15f, kWhite);
    glow.box({0, h + 7.1f, 0}, {0.35f, 0.35f, 0.35f}, kRed);
    for (float y = 3.0f; y < h - 1.0f; y += 2.2f) {
        // The whole part of the height picks the colour: 3 and 9.6 give amber, 5.2 and 7.4 give
        // cyan. Changing the spacing therefore changes the pattern too.
        glm::vec4 c = static_cast<int>(y) % 3 == 0 ? kAmber : kCyan;
        glow.box({0, y, -d * 0.5f - 0.03f}, {w - 0.8f, 0.35f, 0.06f}, c);
        glow.box({-w * 0.5f - 0.03f, y, 0}, {0.06f, 0.35f, d - 0.8f}, c);
    }
    for (float sx : {-1.0f, 1.0f})
        glow.box({sx * (w * 0.5f + 0.02f), h * 0.5f, -d * 0.5f - 0.02f}, {0.1f, h, 0.1f},
                 kMagenta);
    return {Kind::Tower, "Tower", body.build(), glow.build(), 16.0f};
}

Piece billboard() {
    MeshBuilder body, glow;
    const float w = 6.0f, h = 3.2f, y = 4.5f;
    for (float sx : {-1.0f, 1.0f}) body.box({sx * w * 0.35f, y * 0.5f, 0.3f}, {0.3f, y, 0.3f}, kWhite);
    body.box({0, y + h * 0.5f, 0.15f}, {w + 0.3f, h + 0.3f, 0.25f}, kWhite);
    // The layers step towards -z: the screen's front is at -0.05, which is where the backs of the
    // strips below begin.
    glow.box({0, y + h * 0.5f, -0.02f}, {w, h, 0.06f}, glm::vec4(0.35f, 0.05f, 0.3f, 1.0f));
    // Widths and centres are chosen together so that the three strips start near the same left
    // edge, about x = -2.4.
    glow.box({-0.6f, y + h * 0.72f, -0.08f}, {w * 0.6f, 0.4f, 0.06f}, kCyan);
    glow.box({-1.0f, y + h * 0.45f, -0.08f}, {w * 0.45f, 0.3f, 0.06f}, kWhite);
    glow.box({-1.5f, y + h * 0.22f, -0.08f}, {w * 0.3f, 0.2f, 0.06f}, kMagenta);
    glow.bipyramid({1.8f, y + h * 0.5f, -0.15f}, 0.7f, 0.9f, 0.9f, 4, kAmber);
    return {Kind::Billboard, "Billboard", body.build(), glow.build(), 10.0f};
}

Piece streetLight() {
    MeshBuilder body, glow;
    const float h = 7.0f, reach = 2.6f;
    body.frustum({0, 0, 0}, 0.22f, 0.14f, h, 6, kWhite, 0.0f);
    body.bar({0, h - 0.1f, 0}, {-reach, h + 0.5f, 0}, 0.18f, kWhite);
    body.box({-reach, h + 0.38f, 0}, {0.9f, 0.22f, 0.5f}, kWhite);
    // Hangs 0.01 below the lamp housing, whose underside is at h + 0.27.
    glow.box({-reach, h + 0.22f, 0}, {0.75f, 0.08f, 0.38f}, glm::vec4(1.0f, 0.8f, 0.55f, 1));
    glow.box({0, 0.6f, 0}, {0.5f, 0.12f, 0.5f}, kCyan);
    return {Kind::StreetLight, "Street Light", body.build(), glow.build(), 6.2f};
}

Piece pyramid() {
    MeshBuilder body, glow;
    const float r = 4.0f, h = 5.5f;
    body.frustum({0, 0, 0}, r, 0.0f, h, 4, kWhite, 45.0f);
    glm::vec3 apex(0, h, 0);
    for (int i = 0; i < 4; ++i) {
        // The same corner angles as the body's 45 degree turn, so the bars follow its edges.
        float a0 = glm::radians(45.0f + 90.0f * static_cast<float>(i));
        float a1 = glm::radians(45.0f + 90.0f * static_cast<float>(i + 1));
        glm::vec3 p0(std::cos(a0) * r, 0.05f, std::sin(a0) * r);
        glm::vec3 p1(std::cos(a1) * r, 0.05f, std::sin(a1) * r);
        // The factor of 1.01 moves the foot of the bar slightly outside the body's corner.
        glow.bar(p0 * 1.01f, apex + glm::vec3(0, 0.05f, 0), 0.12f, kMagenta);
        glow.bar(p0 * 1.01f, p1 * 1.01f, 0.12f, kCyan);
    }
    return {Kind::Pyramid, "Pyramid", body.build(), glow.build(), 14.0f};
}

Piece radioMast() {
    MeshBuilder body, glow;
    const float h = 20.0f;
    body.frustum({0, 0, 0}, 0.7f, 0.12f, h, 3, kWhite, 90.0f);
    // Lamps at 4, 9, 14 and 19; the one on the tip is added separately below.
    for (float y = 4.0f; y < h; y += 5.0f) {
        float r = 0.7f - 0.58f * y / h + 0.1f;
        glow.box({0, y, -r}, {0.3f, 0.3f, 0.3f}, kRed);
    }
    glow.box({0, h + 0.15f, 0}, {0.4f, 0.4f, 0.4f}, kRed);
    glow.bar({0, 0.1f, 0}, {0, h, 0}, 0.05f, kViolet);
    return {Kind::RadioMast, "Radio Mast", body.build(), glow.build(), 12.0f};
}

Piece crystalRocks() {
    MeshBuilder body, glow;
    // The three rocks are centred at the height of their lower tips' depth, so those tips just
    // touch y = 0.
    body.bipyramid({0, 0.4f, 0}, 1.4f, 1.6f, 0.4f, 5, kWhite);
    body.bipyramid({1.4f, 0.3f, 0.8f}, 0.9f, 1.0f, 0.3f, 5, kWhite);
    body.bipyramid({-1.1f, 0.3f, -0.6f}, 0.8f, 0.9f, 0.3f, 4, kWhite);
    glow.bipyramid({0.4f, 1.5f, -0.9f}, 0.35f, 1.4f, 0.6f, 5, kCyan);
    glow.bipyramid({-0.6f, 1.0f, 0.7f}, 0.25f, 1.0f, 0.5f, 4, kMagenta);
    glow.bipyramid({1.6f, 1.1f, 0.2f}, 0.2f, 0.8f, 0.4f, 4, kViolet);
    return {Kind::CrystalRocks, "Crystal Rocks", body.build(), glow.build(), 8.5f};
}

Piece lowBuilding() {
    MeshBuilder body, glow;
    const float w = 7.0f, h = 5.0f, d = 9.0f;
    body.box({0, h * 0.5f, 0}, {w, h, d}, kWhite);
    body.box({1.0f, h + 0.6f, 1.0f}, {2.0f, 1.2f, 2.0f}, kWhite);
    // Roof corners in order round the edge, so joining each to the next, and the last to the
    // first, outlines the roof.
    glm::vec3 c[4] = {{-w * 0.5f, h + 0.05f, -d * 0.5f}, {w * 0.5f, h + 0.05f, -d * 0.5f},
                      {w * 0.5f, h + 0.05f, d * 0.5f}, {-w * 0.5f, h + 0.05f, d * 0.5f}};
    for (int i = 0; i < 4; ++i) glow.bar(c[i], c[(i + 1) % 4], 0.14f, kMagenta);
    glow.box({-w * 0.5f - 0.03f, 1.3f, 0}, {0.06f, 1.6f, d - 2.0f}, kCyan);
    glow.box({0, 3.4f, -d * 0.5f - 0.03f}, {w - 1.5f, 0.6f, 0.06f}, kAmber);
    return {Kind::LowBuilding, "Low Building", body.build(), glow.build(), 11.0f};
}

}  // namespace

// Only z comes from the caller; the rail is built around x = 0 and has to be placed beside the
// road.
SceneryModels::Rail SceneryModels::rail(float z0, float z1) {
    MeshBuilder body, glow;
    const float mid = (z0 + z1) * 0.5f, length = z1 - z0;
    const float h = 1.1f, w = 0.35f;
    body.box({0, h * 0.5f, mid}, {w, h, length}, kWhite);
    // A cyan strip along the top edge and a magenta one low on the road side.
    glow.box({-w * 0.5f - 0.02f, h - 0.12f, mid}, {0.05f, 0.12f, length}, kCyan);
    glow.box({0, h + 0.02f, mid}, {w * 0.6f, 0.04f, length}, kCyan);
    glow.box({-w * 0.5f - 0.02f, 0.3f, mid}, {0.05f, 0.07f, length}, kMagenta);
    return {body.build(), glow.build(), 5.75f};
}

Piece SceneryModels::block(int variant) {
    MeshBuilder body, glow;
    // From the road a block shows its front, roof and ends (either end, as it stands on
    // either side); its back and underside are never seen, and there are many blocks.
    const unsigned kSeen =
        MeshBuilder::kMinusX | MeshBuilder::kPlusY | MeshBuilder::kMinusZ | MeshBuilder::kPlusZ;
    // A fixed sequence per variant, so a block looks the same every run.
    unsigned state = 2654435761u * static_cast<unsigned>(variant + 1);
    // Steps the state, whose overflow simply wraps, and scales its upper 24 bits to a fraction
    // below 1: half of 2^24 gives the middle of lo to hi. Each call moves the sequence on, so
    // adding, removing or reordering calls changes the rest of the block.
    auto next = [&state](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    };
    const glm::vec4 bands[] = {kCyan, kMagenta, kAmber, kViolet};
    struct Row {
        float x, depth, low, high;
    };
    // A low row near the road and a taller one behind it. The near row ends at 19 + 3 + 8 = 30 at
    // most, short of the far row's 32, so they cannot run into each other.
    for (const Row row : {Row{19.0f, 8.0f, 5.0f, 16.0f}, Row{32.0f, 10.0f, 14.0f, 38.0f}}) {
        // Stops once 5 or less is left, so a length cut off at the block's end is still at least 5
        // and no building reaches past it.
        for (float z = -kBlockReach + next(0.0f, 3.0f); z < kBlockReach - 5.0f;) {
            const float len = std::min(next(5.0f, 11.0f), kBlockReach - z);
            const float h = next(row.low, row.high);
            const float x = row.x + next(0.0f, 3.0f), mid = z + len * 0.5f;
            body.box({x + row.depth * 0.5f, h * 0.5f, mid}, {row.depth, h, len}, kWhite, kSeen);
            // The upper limit stays below 4, so cutting off the fraction gives an index from 0 to
            // 3.
            const glm::vec4 c = bands[static_cast<int>(next(0.0f, 3.99f))];
            // Window bands on the face towards the road, a lit roof edge.
            for (float y = 2.0f; y < h - 1.0f; y += next(1.6f, 3.2f))
                glow.box({x - 0.06f, y, mid}, {0.0f, 0.3f, len - 1.2f}, c, MeshBuilder::kMinusX);
            // Continues the wall's front outwards by 0.1, at the height of the roof. The face
            // against the wall is left out, as kSeen has no +x side.
            glow.box({x - 0.05f, h, mid}, {0.1f, 0.14f, len}, c, kSeen);
            z += len + next(0.8f, 3.0f);
        }
    }
    // Carries the same kind as lowBuilding(), so the kind alone does not tell a city block from a
    // low building.
    return {Kind::LowBuilding, "City Block", body.build(), glow.build(), 19.0f};
}

Piece SceneryModels::build(Kind kind) {
    switch (kind) {
        case Kind::NeonPylon: return neonPylon();
        case Kind::Arch: return arch();
        case Kind::Palm: return palm();
        case Kind::Tower: return tower();
        case Kind::Billboard: return billboard();
        case Kind::StreetLight: return streetLight();
        case Kind::Pyramid: return pyramid();
        case Kind::RadioMast: return radioMast();
        case Kind::CrystalRocks: return crystalRocks();
        case Kind::LowBuilding: return lowBuilding();
    }
    // Reached only by a value outside the listed kinds, which then still yields a usable piece.
    return neonPylon();
}

}  // namespace game
