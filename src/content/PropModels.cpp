// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/PropModels.h"

#include <cmath>

#include "content/MeshBuilder.h"

namespace game {

namespace {

// Builds the meshes of the things on the road, each from local MeshBuilders that are turned into
// new meshes on return. Parts that shine go into the glow mesh and the rest into the body; the
// gem, the booster and the boost pickup are all glow and return a null body, which users of a Prop
// must expect. The pad and the ramp stand on y = 0, while the gem and the pickups are built around
// their own origin.
const glm::vec4 kWhite{1.0f};
const glm::vec4 kDark{0.08f, 0.08f, 0.1f, 1.0f};

// A ring of bars in the x-y plane (facing the camera down the road).
void ring(MeshBuilder& b, glm::vec3 center, float radius, float thickness, int sides,
          glm::vec4 color) {
    // The corners lie on the radius and the bars are chords between them; the last bar ends at a
    // full turn, which closes the ring.
    for (int i = 0; i < sides; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / sides;
        float a1 = 6.2831853f * static_cast<float>(i + 1) / sides;
        glm::vec3 p0 = center + glm::vec3(std::cos(a0), std::sin(a0), 0) * radius;
        glm::vec3 p1 = center + glm::vec3(std::cos(a1), std::sin(a1), 0) * radius;
        b.bar(p0, p1, thickness, color);
    }
}

}  // namespace

PropModels::Prop PropModels::gem() {
    MeshBuilder glow;
    glow.bipyramid({0, 0, 0}, 0.42f, 0.62f, 0.62f, 6, kWhite);
    return {nullptr, glow.build()};
}

PropModels::Prop PropModels::booster() {
    MeshBuilder glow;
    glow.box({0, 0.03f, 0}, {2.6f, 0.06f, 3.2f}, glm::vec4(0.06f, 0.03f, 0.0f, 1.0f));
    for (int i = 0; i < 3; ++i) {
        float z = -0.9f + 0.9f * static_cast<float>(i);
        // The bars sink 0.005 into the pad, whose top is at 0.06, so no gap shows beneath them.
        // Turned by 45 degrees, each reaches about 0.39 to either side of x = 0.42 or -0.42, so a
        // pair nearly meets in the middle.
        glow.orientedBox({-0.42f, 0.08f, z}, {1.1f, 0.05f, 0.22f}, {0, 45.0f, 0}, kWhite);
        glow.orientedBox({0.42f, 0.08f, z}, {1.1f, 0.05f, 0.22f}, {0, -45.0f, 0}, kWhite);
    }
    return {nullptr, glow.build()};
}

PropModels::Prop PropModels::jumpPad() {
    MeshBuilder body, glow;
    const float w = 3.0f, len = 3.0f, height = 0.9f;
    body.extrudeX({{0.0f, -len * 0.5f}, {0.0f, len * 0.5f}, {height, len * 0.5f}}, -w * 0.5f,
                  w * 0.5f, kDark);
    // A negative pitch lifts the +z end, so the stripes lie along the slope: a rise of 0.9 over 3
    // is about 16.7 degrees.
    float pitch = -glm::degrees(std::atan2(height, len));
    for (int i = 0; i < 3; ++i) {
        // Fraction of the way up the ramp: 0.2 puts the first stripe at z = -0.9 and y = 0.21,
        // just clear of the slope.
        float t = 0.2f + 0.3f * static_cast<float>(i);
        float z = -len * 0.5f + len * t;
        glow.orientedBox({0, height * t + 0.03f, z}, {w - 0.4f, 0.04f, 0.25f}, {pitch, 0, 0},
                         kWhite);
    }
    for (float side : {-1.0f, 1.0f})
        glow.bar({side * (w * 0.5f + 0.03f), 0.03f, -len * 0.5f},
                 {side * (w * 0.5f + 0.03f), height, len * 0.5f}, 0.07f, kWhite);
    return {body.build(), glow.build()};
}

PropModels::Prop PropModels::boostPickup() {
    MeshBuilder glow;
    ring(glow, {0, 0, 0}, 0.75f, 0.09f, 12, kWhite);
    // A lightning bolt: three slanted bars.
    glow.bar({0.18f, 0.5f, 0}, {-0.15f, 0.02f, 0}, 0.16f, glm::vec4(1.0f, 0.9f, 0.3f, 1));
    glow.bar({-0.15f, 0.02f, 0}, {0.15f, 0.02f, 0}, 0.16f, glm::vec4(1.0f, 0.9f, 0.3f, 1));
    glow.bar({0.15f, 0.02f, 0}, {-0.18f, -0.5f, 0}, 0.16f, glm::vec4(1.0f, 0.9f, 0.3f, 1));
    return {nullptr, glow.build()};
}

PropModels::Prop PropModels::protectionPickup() {
    MeshBuilder body, glow;
    // A shield: a pointed hexagon plate with a glowing rim.
    std::vector<glm::vec2> outline{{0.0f, -0.7f}, {0.55f, -0.25f}, {0.55f, 0.45f},
                                   {0.0f, 0.65f}, {-0.55f, 0.45f}, {-0.55f, -0.25f}};
    body.extrudeZ(outline, -0.06f, 0.06f, glm::vec4(0.15f, 0.3f, 0.9f, 1.0f));
    for (std::size_t i = 0; i < outline.size(); ++i) {
        glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // The rim bars span z from -0.12 to -0.04 and so overlap the plate's face at -0.06.
        glow.bar({a.x, a.y, -0.08f}, {b.x, b.y, -0.08f}, 0.08f, kWhite);
    }
    glow.box({0, 0.02f, -0.1f}, {0.12f, 0.7f, 0.04f}, kWhite);
    glow.box({0, 0.1f, -0.1f}, {0.6f, 0.12f, 0.04f}, kWhite);
    return {body.build(), glow.build()};
}

}  // namespace game
