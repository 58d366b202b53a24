// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconSvg.h"

#include <algorithm>
#include <cstdio>

#include "scenes/IconLayout.h"

namespace icons {

namespace {

using L = game::IconLayout;

// The drawing's side in user units; every fraction of the layout is scaled to it.
constexpr float kSide = 512.0f;

std::string hex(glm::vec3 c) {
    const glm::ivec3 b = glm::ivec3(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", b.r, b.g, b.b);
    return text;
}

std::string num(float fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", fraction * kSide);
    return text;
}

// A rounded rectangle from its centre, half extents and corner radius, as fractions.
std::string box(glm::vec2 c, glm::vec2 h, float r, glm::vec3 fill) {
    return "<rect x=\"" + num(c.x - h.x) + "\" y=\"" + num(c.y - h.y) + "\" width=\"" +
           num(2 * h.x) + "\" height=\"" + num(2 * h.y) + "\" rx=\"" + num(r) + "\" fill=\"" +
           hex(fill) + "\"/>\n";
}

// The band of the road between two depths t0 < t1 (0 at the horizon, 1 at the foot) whose
// half width at depth t is `half` × t, beginning `from` × t off the middle.
std::string band(float t0, float t1, float from, float half, glm::vec3 fill) {
    auto y = [](float t) { return num(L::kHorizon + (1.0f - L::kHorizon) * t); };
    auto x = [](float f) { return num(0.5f + f); };
    std::string points;
    for (const auto& [tx, ty] :
         {std::pair{from * t0, t0}, {half * t0, t0}, {half * t1, t1}, {from * t1, t1}})
        points += x(tx) + "," + y(ty) + " ";
    return "<polygon points=\"" + points + "\" fill=\"" + hex(fill) + "\"/>\n";
}

std::string road() {
    std::string out = band(0.0f, 1.0f, -L::kRoadHalfWidth, L::kRoadHalfWidth, L::kRoad);
    for (float side : {-1.0f, 1.0f})
        out += band(0.0f, 1.0f, side * (L::kRoadHalfWidth - L::kEdgeLine),
                    side * (L::kRoadHalfWidth + L::kEdgeLine), L::kCyan);
    // The painted icon's dashes: on where the depth 1/t times 1.5 has a fraction under a half.
    const float line = L::kEdgeLine * 0.8f;
    for (int k = 1; k < 24; ++k) {
        const float near = std::min(1.5f / static_cast<float>(k), 1.0f);
        const float far = 1.5f / (static_cast<float>(k) + 0.5f);
        if (far < near) out += band(far, near, -line, line, L::kMagenta);
    }
    return out;
}

std::string sun(const game::SkyPainter::Style& sky) {
    std::string out = "<circle cx=\"" + num(0.5f) + "\" cy=\"" + num(L::kHorizon) + "\" r=\"" +
                      num(L::kSunRadius) +
                      "\" fill=\"url(#sun)\" clip-path=\"url(#aboveHorizon)\"/>\n";
    // Stripes of sky across the sun's lower half, thicker towards the horizon.
    for (int i = 0; i < 5; ++i) {
        const float top = L::kHorizon - L::kSunRadius * (0.5f - 0.1f * static_cast<float>(i));
        const float height = L::kSunRadius * (0.02f + 0.012f * static_cast<float>(i));
        out += "<rect x=\"" + num(0.5f - L::kSunRadius) + "\" y=\"" + num(top) + "\" width=\"" +
               num(2 * L::kSunRadius) + "\" height=\"" + num(height) + "\" fill=\"" +
               hex(glm::mix(sky.zenith, sky.horizon, top / L::kHorizon)) + "\"/>\n";
    }
    return out;
}

std::string car() {
    const glm::vec2 c = L::kCar;
    std::string out = box(c + glm::vec2(0.0f, -0.075f), {0.13f, 0.06f}, 0.05f, L::kBody);
    out += box(c + glm::vec2(0.0f, -0.08f), {0.1f, 0.035f}, 0.025f,
               glm::mix(L::kGlass, L::kCyan, 0.3f));
    out += box(c, {0.21f, 0.055f}, 0.035f, L::kMagenta);
    out += box(c, {0.21f - 0.012f, 0.055f - 0.012f}, 0.035f - 0.012f, L::kBody);
    for (float side : {-1.0f, 1.0f})
        out += box(c + glm::vec2(side * 0.14f, -0.01f), {0.05f, 0.014f}, 0.012f, L::kTail);
    out += box(c + glm::vec2(0.0f, 0.025f), {0.21f - 0.012f, 0.006f}, 0.0f, L::kYellow);
    return out;
}

}  // namespace

std::string IconSvg::draw() {
    const game::SkyPainter::Style sky = L::skyStyle();
    const std::string side = num(1.0f);
    const std::string inner = num(1.0f - 2 * L::kMargin);
    const std::string frame = "x=\"" + num(L::kMargin) + "\" y=\"" + num(L::kMargin) +
                              "\" width=\"" + inner + "\" height=\"" + inner + "\" rx=\"" +
                              num(L::kCorner) + "\"";
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side + "\">\n";
    out += "<defs>\n<clipPath id=\"frame\"><rect " + frame + "/></clipPath>\n";
    out += "<clipPath id=\"aboveHorizon\"><rect x=\"0\" y=\"0\" width=\"" + side + "\" height=\"" +
           num(L::kHorizon) + "\"/></clipPath>\n";
    out +=
        "<linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
        "stop-color=\"" +
        hex(sky.zenith) + "\"/><stop offset=\"" + std::to_string(L::kHorizon) + "\" stop-color=\"" +
        hex(sky.horizon) + "\"/><stop offset=\"" + std::to_string(L::kHorizon) +
        "\" stop-color=\"" + hex(sky.hills) + "\"/></linearGradient>\n";
    out +=
        "<linearGradient id=\"sun\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
        "stop-color=\"" +
        hex(sky.sunTop) + "\"/><stop offset=\"0.5\" stop-color=\"" + hex(sky.sunBottom) +
        "\"/></linearGradient>\n";
    out +=
        "<linearGradient id=\"rim\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
        "stop-color=\"" +
        hex(L::kMagenta) + "\"/><stop offset=\"1\" stop-color=\"" + hex(L::kCyan) +
        "\"/></linearGradient>\n</defs>\n";
    out += "<g clip-path=\"url(#frame)\">\n<rect width=\"" + side + "\" height=\"" + side +
           "\" fill=\"url(#sky)\"/>\n" + sun(sky) + road() + car() + "</g>\n";
    // The rim lies inside the frame: a stroke twice its width, half of it clipped away.
    out += "<rect " + frame + " fill=\"none\" stroke=\"url(#rim)\" stroke-width=\"" +
           num(2 * L::kRim) + "\" clip-path=\"url(#frame)\"/>\n</svg>\n";
    return out;
}

}  // namespace icons
