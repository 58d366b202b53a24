// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace {

// Inside a shape: the grey level there (facets of the gem, bevel of the shield); outside: -1.
using Shade = std::function<float(glm::vec2)>;

constexpr int kIconSize = 256;
// Samples along each axis, so a pixel has 16 and its alpha one of 17 levels.
constexpr int kSamples = 4;
constexpr int kMaxBands = 8;

// Rasterises a shade given on [-1, 1] x [-1, 1] (y up) with 4 x 4 samples per pixel. A
// sprite is a million shade samples: bands of rows go to worker threads, each writing only
// its own rows, so the picture is the same as drawn on one thread.
std::shared_ptr<Image> render(int size, const Shade& shade) {
    auto img = std::make_shared<Image>(size, size);
    // Several threads run this at once on the same shade, so a shade must not change any state
    // when called.
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < size; ++x) {
                float covered = 0.0f, grey = 0.0f;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Samples sit at the centres of their cells: at size 256 the first has x =
                        // 0.125 / 256 * 2 - 1, about -0.999. Rows run downwards, so y is flipped.
                        glm::vec2 p((x + (sx + 0.5f) / kSamples) / size * 2.0f - 1.0f,
                                    1.0f - (y + (sy + 0.5f) / kSamples) / size * 2.0f);
                        float s = shade(p);
                        // Samples outside count towards neither sum, so the grey at an edge is not
                        // darkened; alpha alone carries the coverage.
                        if (s < 0.0f) continue;
                        covered += 1.0f;
                        grey += s;
                    }
                }
                std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
                // An untouched pixel is white with zero alpha, which also avoids dividing by zero.
                float g = covered > 0.0f ? grey / covered : 1.0f;
                auto byte = [](float v) {
                    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                };
                img->rgba[at] = img->rgba[at + 1] = img->rgba[at + 2] = byte(g);
                // With 8 of 16 samples inside at grey 0.8, the pixel gets grey 204 and alpha 128.
                img->rgba[at + 3] = byte(covered / (kSamples * kSamples));
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown; the clamp then leaves one
    // band.
    const int bands =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxBands);
    // Rounded up so that no row is left over: 256 rows in 6 bands give 43 each and 41 for the
    // last. The min() calls below keep the bands inside the picture.
    const int perBand = (size + bands - 1) / bands;
    {
        // The threads join when this vector goes out of scope. The block must therefore close
        // before the picture is marked and returned, and the locals that `rows` refers to outlive
        // the workers.
        std::vector<std::jthread> workers;
        for (int b = 1; b < bands; ++b) {
            const int from = std::min(size, b * perBand), to = std::min(size, (b + 1) * perBand);
            try {
                workers.emplace_back(rows, from, to);
            } catch (const std::system_error&) {
                // No thread to spare: this band is drawn here, only later.
                rows(from, to);
            }
        }
        rows(0, std::min(size, perBand));
    }
    img->touch();
    return img;
}

// Counts the edges crossed by a ray going right from `p`; an odd count means inside. Comparing
// both ends with the same `>` counts a shared vertex once and skips level edges, so the division
// never meets a zero height.
bool inPolygon(const std::vector<glm::vec2>& poly, glm::vec2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Signed distance to a box of half size `half` with corners rounded by `r`.
float roundedBox(glm::vec2 p, glm::vec2 half, float r) {
    glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
    // Outside the inner box the first term is the distance to it; inside, the second term gives a
    // negative depth.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Positive when `p` lies left of the line from `a` to `b`, with y up, and negative on the right.
float cross(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Starts at the top and alternates tips and notches every 36 degrees. The tips reach 0.97 up but
// only about 0.78 down, so the shift of 0.07 roughly centres the star.
std::vector<glm::vec2> starPoints() {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float angle = 3.14159265f / 2.0f + i * 3.14159265f / 5.0f;
        float r = i % 2 == 0 ? 0.97f : 0.43f;
        pts.push_back({r * std::cos(angle), r * std::sin(angle) - 0.07f});
    }
    return pts;
}

std::vector<glm::vec2> shieldPoints() {
    std::vector<glm::vec2> right = {{0.0f, 0.95f}, {0.35f, 0.84f}, {0.8f, 0.8f}, {0.8f, 0.15f}};
    // The lower side curves into the point at the bottom.
    for (int i = 1; i <= 8; ++i) {
        float t = i / 8.0f;
        glm::vec2 a(0.8f, 0.15f), c(0.72f, -0.55f), b(0.0f, -0.97f);
        // A quadratic curve from `a` to `b`, pulled towards `c`. The loop starts at 1 because `a`
        // is already in the list.
        right.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b);
    }
    std::vector<glm::vec2> pts = right;
    // Mirrors the right side from the bottom back up, so the outline stays in order. The first and
    // last points lie on the axis and are skipped, or they would appear twice.
    for (auto it = right.rbegin() + 1; it != right.rend() - 1; ++it) pts.push_back({-it->x, it->y});
    return pts;
}

Sprite roundedPanel() {
    // 128 pixels with corners of 44: sliced images keep the corners and stretch the middle.
    constexpr int size = 128;
    constexpr float radius = 44.0f;
    auto img = std::make_shared<Image>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float covered = 0.0f;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    glm::vec2 p(x + (sx + 0.5f) / kSamples - size / 2.0f,
                                y + (sy + 0.5f) / kSamples - size / 2.0f);
                    // The box is one pixel smaller on each side, which leaves a clear margin
                    // around the panel.
                    if (roundedBox(p, glm::vec2(size / 2.0f - 1.0f), radius) <= 0.0f)
                        covered += 1.0f;
                }
            std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
            img->rgba[at] = img->rgba[at + 1] = img->rgba[at + 2] = 255;
            img->rgba[at + 3] =
                static_cast<std::uint8_t>(std::lround(covered / (kSamples * kSamples) * 255));
        }
    }
    img->touch();
    Sprite s;
    s.image = img;
    // A corner ends 45 pixels in, 1 of margin and 44 of radius. A border of 48 keeps it whole and
    // leaves 32 pixels in the middle to stretch.
    s.border = glm::vec4(radius + 4.0f);
    return s;
}

Shade gemShade() {
    const std::vector<glm::vec2> outline = {
        {-0.92f, 0.28f}, {-0.5f, 0.74f}, {0.5f, 0.74f}, {0.92f, 0.28f}, {0.0f, -0.95f}};
    // The outline is captured by value because the shade outlives this function.
    return [outline](glm::vec2 p) {
        if (!inPolygon(outline, p)) return -1.0f;
        // Crown facets above the girdle, three pavilion facets below it.
        if (p.y > 0.28f) return p.x < -0.3f ? 0.8f : p.x > 0.3f ? 0.9f : 1.0f;
        const glm::vec2 tip(0.0f, -0.95f);
        // Lines from the bottom tip split the lower part. For (-0.5, 0.2) the cross product is
        // 0.27, so it falls in the left facet.
        if (cross(tip, {-0.3f, 0.28f}, p) > 0.0f) return 0.62f;
        if (cross(tip, {0.3f, 0.28f}, p) < 0.0f) return 0.48f;
        return 0.78f;
    };
}

Shade lockShade() {
    return [](glm::vec2 p) {
        bool body = roundedBox(p - glm::vec2(0.0f, -0.4f), {0.72f, 0.52f}, 0.16f) <= 0.0f;
        glm::vec2 s = p - glm::vec2(0.0f, 0.12f);
        float r = glm::length(s);
        bool arch = s.y >= 0.0f && r >= 0.36f && r <= 0.56f;
        bool legs = s.y < 0.0f && s.y > -0.2f && std::abs(s.x) >= 0.36f && std::abs(s.x) <= 0.56f;
        glm::vec2 k = p - glm::vec2(0.0f, -0.32f);
        bool keyhole =
            glm::length(k) <= 0.13f || (std::abs(k.x) <= 0.06f && k.y <= 0.0f && k.y >= -0.3f);
        // The body is tested first, so its level wins where the legs run into it. A point in the
        // keyhole matches neither arch nor legs and comes out clear.
        if (body && !keyhole) return 1.0f;
        return arch || legs ? 0.9f : -1.0f;
    };
}

Shade shadeOf(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Circle:
            return [](glm::vec2 p) { return glm::length(p) <= 0.97f ? 1.0f : -1.0f; };
        case SpriteShape::Ring:
            return [](glm::vec2 p) {
                float r = glm::length(p);
                return r <= 0.97f && r >= 0.72f ? 1.0f : -1.0f;
            };
        case SpriteShape::Star:
            return [pts = starPoints()](glm::vec2 p) {
                if (!inPolygon(pts, p)) return -1.0f;
                // The left half a touch darker: a folded, faceted star.
                return p.x < 0.0f ? 0.86f : 1.0f;
            };
        case SpriteShape::Gem:
            return gemShade();
        case SpriteShape::Shield:
            return [pts = shieldPoints()](glm::vec2 p) {
                if (!inPolygon(pts, p)) return -1.0f;
                return p.x < 0.0f ? 1.0f : 0.8f;
            };
        case SpriteShape::Arrow:
            return [head = std::vector<glm::vec2>{{0.02f, 0.7f}, {0.92f, 0.0f}, {0.02f, -0.7f}}](
                       glm::vec2 p) {
                bool shaft = p.x >= -0.88f && p.x <= 0.1f && std::abs(p.y) <= 0.24f;
                return shaft || inPolygon(head, p) ? 1.0f : -1.0f;
            };
        case SpriteShape::Lock:
            return lockShade();
        case SpriteShape::RoundedRect:
            break;
    }
    // An empty shade for anything without a case of its own; make() handles the rounded rectangle
    // before coming here.
    return [](glm::vec2) { return -1.0f; };
}

}  // namespace

// Draws a new picture on every call and keeps none. Only the rounded panel sets a border; the
// other shapes leave it at zero.
Sprite SpriteArt::make(SpriteShape shape) {
    if (shape == SpriteShape::RoundedRect) return roundedPanel();
    Sprite s;
    s.image = render(kIconSize, shadeOf(shape));
    return s;
}

}  // namespace engine
