// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "scenes/IconLayout.h"

namespace game {

namespace {

using L = game::IconLayout;

constexpr int kOversample = 4;

glm::vec3 get(const engine::Image& img, int x, int y) {
    const std::uint8_t* p = img.pixel(x, y);
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

// Distance from a point to a rounded box centred at `c` with half extents `h`; negative
// inside.
float roundedBox(glm::vec2 p, glm::vec2 c, glm::vec2 h, float r) {
    glm::vec2 q = glm::abs(p - c) - h + r;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// The road from the horizon down: dark tarmac, cyan edges and a magenta dashed middle
// whose dashes shorten with distance.
glm::vec3 road(glm::vec2 p, glm::vec3 below) {
    const float t = (p.y - L::kHorizon) / (1.0f - L::kHorizon);
    if (t <= 0.0f) return below;
    const float half = L::kRoadHalfWidth * t;
    const float x = std::abs(p.x - 0.5f);
    const float line = L::kEdgeLine * t;
    if (x > half + line) {
        // A faint glow of the edge lines over the ground beside the road.
        const float glow = std::max(0.0f, 1.0f - (x - half - line) / (0.08f * t + 0.01f));
        return below + L::kCyan * glow * glow * 0.35f;
    }
    if (x > half - line) return L::kCyan;
    const float depth = 1.0f / t;
    const bool dash = std::fmod(depth * 1.5f, 1.0f) < 0.5f;
    if (dash && x < line * 0.8f) return L::kMagenta;
    return L::kRoad;
}

// The car from behind, low on the road: body, cabin, rear window and tail lights.
glm::vec3 car(glm::vec2 p, glm::vec3 under) {
    const glm::vec2 c = L::kCar;
    if (roundedBox(p, c + glm::vec2(0.0f, -0.075f), {0.13f, 0.06f}, 0.05f) < 0.0f) {
        if (roundedBox(p, c + glm::vec2(0.0f, -0.08f), {0.1f, 0.035f}, 0.025f) < 0.0f)
            return glm::mix(L::kGlass, L::kCyan, 0.3f);
        return L::kBody;
    }
    const float body = roundedBox(p, c, {0.21f, 0.055f}, 0.035f);
    if (body < 0.0f) {
        for (float side : {-1.0f, 1.0f})
            if (roundedBox(p, c + glm::vec2(side * 0.14f, -0.01f), {0.05f, 0.014f}, 0.012f) < 0.0f)
                return L::kTail;
        if (std::abs(p.y - (c.y + 0.025f)) < 0.006f) return L::kYellow;
        return body > -0.012f ? L::kMagenta : L::kBody;
    }
    // Light from the tail lights on the road under the car.
    const float spill = std::max(0.0f, 1.0f - body / 0.06f);
    return under + L::kMagenta * spill * spill * 0.4f;
}

}  // namespace

std::shared_ptr<engine::Image> IconPainter::paint(int size) {
    const int big = size * kOversample;
    const auto sky = SkyPainter::paint(big, big, L::skyStyle());
    auto icon = std::make_shared<engine::Image>(size, size);
    const float inner = 0.5f - L::kMargin;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec3 sum(0.0f);
            float cover = 0.0f;
            for (int sy = 0; sy < kOversample; ++sy) {
                for (int sx = 0; sx < kOversample; ++sx) {
                    const int bx = x * kOversample + sx, by = y * kOversample + sy;
                    const glm::vec2 p = (glm::vec2(bx, by) + 0.5f) / static_cast<float>(big);
                    const float edge = roundedBox(p, {0.5f, 0.5f}, {inner, inner}, L::kCorner);
                    if (edge > 0.0f) continue;
                    glm::vec3 c = car(p, road(p, get(*sky, bx, by)));
                    if (edge > -L::kRim) c = glm::mix(L::kMagenta, L::kCyan, p.y);
                    sum += c;
                    cover += 1.0f;
                }
            }
            std::uint8_t* out = &icon->rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            const glm::vec3 c =
                cover > 0.0f ? glm::clamp(sum / cover, 0.0f, 1.0f) : glm::vec3(0.0f);
            const float a = cover / (kOversample * kOversample);
            for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint8_t>(c[i] * 255.0f + 0.5f);
            out[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    }
    return icon;
}

}  // namespace game
