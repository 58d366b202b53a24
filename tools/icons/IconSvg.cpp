// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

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

// The sun as the sky painter draws it: its centre a little above the horizon, graded from
// top to bottom, with cuts through its lower part that widen downwards.
std::string sun() {
    const float r = L::kSunRadius, cy = L::kHorizon - 0.35f * r;
    std::string out = "<circle cx=\"" + num(0.5f) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) +
                      "\" fill=\"url(#sun)\" clip-path=\"url(#aboveHorizon)\"/>\n";
    // The painter cuts where v (0 at the top, 1 at the bottom) has a fraction of 12 v under
    // (v - 0.3) × 1.6 + 0.06; each cut shows the sky behind.
    for (int k = 4; k < 12; ++k) {
        const float v = static_cast<float>(k) / 12.0f;
        const float cut = std::min(((v - 0.3f) * 1.6f + 0.06f) / 12.0f, 1.0f / 12.0f);
        out += "<rect x=\"" + num(0.5f - r) + "\" y=\"" + num(cy - r + v * 2 * r) + "\" width=\"" +
               num(2 * r) + "\" height=\"" + num(cut * 2 * r) + "\" fill=\"url(#sky)\"/>\n";
    }
    return out;
}

// The far hills along the horizon, with the valley where the road meets the sun, and the
// glowing line of their ridge.
std::string hills(const game::SkyPainter::Style& sky) {
    constexpr int kSteps = 96;
    std::string ridge;
    for (int i = 0; i <= kSteps; ++i) {
        const float u = static_cast<float>(i) / kSteps;
        float h = 0.5f + 0.5f * std::sin(u * 5.0f + 1.3f) * std::sin(u * 1.7f + 0.2f);
        h += 0.25f * std::sin(u * 13.0f + 2.0f);
        const float valley = std::min(1.0f, std::abs(u - 0.5f) * 9.0f);
        ridge += num(u) + "," + num(L::kHorizon - (0.015f + 0.05f * h * valley)) + " ";
    }
    const std::string base =
        num(1.0f) + "," + num(L::kHorizon) + " " + num(0.0f) + "," + num(L::kHorizon);
    return "<polygon points=\"" + ridge + base + "\" fill=\"" + hex(sky.hills) + "\"/>\n" +
           "<polyline points=\"" + ridge + "\" fill=\"none\" stroke=\"" + hex(sky.hillEdge) +
           "\" stroke-width=\"" + num(0.004f) + "\"/>\n";
}

// A vertical gradient over the whole drawing, from (offset, colour) stops.
std::string gradient(const char* id, float from, float to,
                     const std::vector<std::pair<float, glm::vec3>>& stops) {
    std::string out = std::string("<linearGradient id=\"") + id +
                      "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + num(from) +
                      "\" x2=\"0\" y2=\"" + num(to) + "\">";
    for (const auto& [offset, colour] : stops)
        out +=
            "<stop offset=\"" + std::to_string(offset) + "\" stop-color=\"" + hex(colour) + "\"/>";
    return out + "</linearGradient>\n";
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
        side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side +
        "\">\n<defs>\n<clipPath id=\"frame\"><rect " + frame + "/></clipPath>\n" +
        "<clipPath id=\"aboveHorizon\"><rect x=\"0\" y=\"0\" width=\"" + side + "\" height=\"" +
        num(L::kHorizon) + "\"/></clipPath>\n";
    // The sky painter's grade, (row / horizon) to the power 2.2, in a few stops; the hills'
    // colour below the horizon.
    std::vector<std::pair<float, glm::vec3>> grade;
    for (int i = 0; i <= 8; ++i) {
        const float f = static_cast<float>(i) / 8.0f;
        grade.emplace_back(f * L::kHorizon, glm::mix(sky.zenith, sky.horizon, std::pow(f, 2.2f)));
    }
    grade.emplace_back(L::kHorizon, sky.hills);
    out += gradient("sky", 0.0f, 1.0f, grade);
    const float sunTop = L::kHorizon - 1.35f * L::kSunRadius;
    out += gradient("sun", sunTop, sunTop + 2 * L::kSunRadius,
                    {{0.0f, sky.sunTop}, {1.0f, sky.sunBottom}});
    out += gradient("rim", 0.0f, 1.0f, {{0.0f, L::kMagenta}, {1.0f, L::kCyan}}) + "</defs>\n";
    out += "<g clip-path=\"url(#frame)\">\n<rect width=\"" + side + "\" height=\"" + side +
           "\" fill=\"url(#sky)\"/>\n" + sun() + hills(sky) + road() + car() + "</g>\n";
    // The rim lies inside the frame: a stroke twice its width, half of it clipped away.
    out += "<rect " + frame + " fill=\"none\" stroke=\"url(#rim)\" stroke-width=\"" +
           num(2 * L::kRim) + "\" clip-path=\"url(#frame)\"/>\n</svg>\n";
    return out;
}

}  // namespace icons
