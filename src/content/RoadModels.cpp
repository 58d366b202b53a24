// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/RoadModels.h"

#include "content/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// A flat strip on the road from z0 to z1, u from 0 at its left side to 1 at its right.
void haloStrip(engine::Mesh& m, float x, float width, float z0, float z1, glm::vec4 color) {
    // Read before the corners are added, so the indices at the end refer to this strip's own four
    // vertices.
    auto base = static_cast<std::uint32_t>(m.positions.size());
    // Just above the asphalt at y = 0 and below the tops of the painted lines at 0.015, so the
    // lines stay on top of their halos.
    float y = 0.002f, h = width * 0.5f;
    m.positions.insert(m.positions.end(), {{x - h, y, z0}, {x + h, y, z0}, {x + h, y, z1},
                                           {x - h, y, z1}});
    m.normals.insert(m.normals.end(), 4, glm::vec3(0, 1, 0));
    m.colors.insert(m.colors.end(), 4, color);
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Counter-clockwise seen from above in the left-handed world.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

std::shared_ptr<engine::Image> RoadModels::halo() {
    // The falloff runs along the width only, so both rows are alike.
    auto img = std::make_shared<engine::Image>(64, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 64; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / 64.0f;
            // Distance from the nearer side, 0 at the edge and 1 in the middle; squaring it below
            // softens the fade. Column 0 gets alpha 0 and column 31 gets 247.
            float a = std::max(0.0f, 1.0f - std::abs(u * 2.0f - 1.0f));
            std::uint8_t* p = &img->rgba[(static_cast<std::size_t>(y) * 64 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * a * 255.0f);
        }
    return img;
}

// The cross-section is fitted together by hand. With a half-width of 4.5 the asphalt reaches x =
// 5, the kerb runs from 5 to 5.5 and the ground starts at 5.5, so changing one width opens a gap
// or an overlap unless its neighbour follows.
RoadModels::Road RoadModels::build(float halfWidth, int lanes, float start, float end) {
    Road road;
    float length = end - start;
    float mid = (start + end) * 0.5f;
    const glm::vec4 asphalt(0.11f, 0.1f, 0.16f, 1.0f);
    const glm::vec4 kerb(0.3f, 0.28f, 0.36f, 1.0f);

    MeshBuilder surface;
    // Top at y = 0, where the cars stand.
    surface.box({0, -0.25f, mid}, {2.0f * halfWidth + 1.0f, 0.5f, length}, asphalt);
    for (float side : {-1.0f, 1.0f})
        surface.box({side * (halfWidth + 0.75f), -0.1f, mid}, {0.5f, 0.4f, length}, kerb);
    road.surface = surface.build();

    MeshBuilder lines;
    const glm::vec4 edge(1.0f, 0.25f, 0.85f, 1.0f);
    const glm::vec4 dash(0.35f, 0.9f, 1.0f, 1.0f);
    for (float side : {-1.0f, 1.0f})
        lines.box({side * (halfWidth - 0.1f), 0.005f, mid}, {0.16f, 0.02f, length}, edge);
    float laneWidth = 2.0f * halfWidth / static_cast<float>(lanes);
    for (int i = 1; i < lanes; ++i) {
        float x = -halfWidth + laneWidth * static_cast<float>(i);
        // A dash is 3 long and starts every 9; one that would reach the end is left out, not
        // shortened. From -40 to 420 the last runs from 410 to 413.
        for (float z = start; z + 3.0f < end; z += 9.0f)
            lines.box({x, 0.005f, z + 1.5f}, {0.12f, 0.02f, 3.0f}, dash);
    }
    road.laneLines = lines.build();

    // Filled directly because MeshBuilder writes zero uvs, and the halo picture needs u to run
    // across each strip.
    auto halos = std::make_shared<engine::Mesh>();
    for (float side : {-1.0f, 1.0f})
        haloStrip(*halos, side * (halfWidth - 0.1f), 1.6f, start, end, edge);
    for (int i = 1; i < lanes; ++i) {
        float x = -halfWidth + laneWidth * static_cast<float>(i);
        // Must step exactly like the dash loop above, so that each dash gets its halo, which
        // reaches 0.2 past both ends.
        for (float z = start; z + 3.0f < end; z += 9.0f)
            haloStrip(*halos, x, 0.9f, z - 0.2f, z + 3.2f, dash);
    }
    road.lineHalos = halos;

    MeshBuilder ground;
    float outer = 120.0f;
    for (float side : {-1.0f, 1.0f}) {
        float inner = halfWidth + 1.0f;
        ground.box({side * (inner + outer) * 0.5f, -0.45f, mid}, {outer - inner, 0.2f, length},
                   glm::vec4(0.045f, 0.02f, 0.08f, 1.0f));
    }
    road.ground = ground.build();

    MeshBuilder grid;
    const glm::vec4 gridColor(0.55f, 0.15f, 1.0f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        // The grid boxes rest on the ground's top at y = -0.35 and rise 0.04 above it, which keeps
        // the two surfaces from flickering through each other.
        for (float x = halfWidth + 4.0f; x < outer; x += 6.0f)
            grid.box({side * x, -0.33f, mid}, {0.08f, 0.04f, length}, gridColor);
        float inner = halfWidth + 1.5f;
        for (float z = start; z < end; z += 6.0f)
            grid.box({side * (inner + outer) * 0.5f, -0.33f, z}, {outer - inner, 0.04f, 0.08f},
                     gridColor);
    }
    road.groundGrid = grid.build();
    return road;
}

}  // namespace game
