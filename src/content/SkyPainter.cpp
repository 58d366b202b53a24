// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/SkyPainter.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

#include "engine/core/WorkerThread.h"

namespace game {

namespace {

std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

constexpr int kBands = 4;

float unit(std::uint32_t x) {
    return static_cast<float>(hash(x) & 0xffffff) / 16777216.0f;
}

void put(engine::Image& img, int x, int y, glm::vec3 c) {
    std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    c = glm::clamp(c, 0.0f, 1.0f);
    p[0] = static_cast<std::uint8_t>(c.r * 255.0f + 0.5f);
    p[1] = static_cast<std::uint8_t>(c.g * 255.0f + 0.5f);
    p[2] = static_cast<std::uint8_t>(c.b * 255.0f + 0.5f);
    p[3] = 255;
}

// One picture being painted; bands of its rows may be painted on several threads at once.
struct Canvas {
    engine::Image& img;
    const SkyPainter::Style& s;
    float horizonY;
    float sunR;
    glm::vec2 sun;
    // The hills' top edge, a row for each column.
    std::vector<float> ridge;

    void rows(int from, int to) const {
        for (int y = from; y < to; ++y) {
            float fy = static_cast<float>(y);
            for (int x = 0; x < img.width; ++x) {
                float fx = static_cast<float>(x);
                glm::vec3 c;
                if (fy < horizonY) {
                    float t = std::pow(fy / horizonY, 2.2f);
                    c = glm::mix(s.zenith, s.horizon, t);
                    // Stars fade out towards the glowing horizon.
                    std::uint32_t cell = hash(static_cast<std::uint32_t>(y * 7919 + x) ^ s.seed);
                    if ((cell & 1023) == 0)
                        c += glm::vec3(0.9f, 0.85f, 1.0f) * (1.0f - t) * unit(cell);
                    float d = glm::distance(glm::vec2(fx, fy), sun);
                    if (d < sunR) {
                        float v = (fy - (sun.y - sunR)) / (2.0f * sunR);
                        // Cuts through the lower part of the sun that widen towards the bottom.
                        float band = std::fmod(v * 12.0f, 1.0f);
                        bool cut = v > 0.3f && band < (v - 0.3f) * 1.6f + 0.06f;
                        if (!cut) c = glm::mix(s.sunTop, s.sunBottom, std::clamp(v, 0.0f, 1.0f));
                    }
                    float glow = std::max(0.0f, 1.0f - d / (sunR * 2.2f));
                    c += s.sunBottom * glow * glow * 0.35f;
                    if (fy > ridge[static_cast<std::size_t>(x)]) {
                        float edge = fy - ridge[static_cast<std::size_t>(x)];
                        c = edge < 1.5f ? s.hillEdge : s.hills;
                    }
                } else {
                    // Below the horizon the hills' colour goes on: the scene's fog matches it.
                    c = s.hills;
                }
                put(img, x, y, c);
            }
        }
    }
};

}  // namespace

std::shared_ptr<engine::Image> SkyPainter::paint(int width, int height, const Style& s) {
    auto img = std::make_shared<engine::Image>(width, height);
    const float horizonY = s.horizonAt * height;
    const float sunR = height * s.sunRadius;
    Canvas canvas{*img, s, horizonY, sunR, {width * 0.5f, horizonY - sunR * 0.35f}, {}};
    std::vector<float>& ridge = canvas.ridge;
    ridge.resize(static_cast<std::size_t>(width));
    // Hill line: a few summed waves, so it looks like far ridges and not noise.
    for (int x = 0; x < width; ++x) {
        float u = static_cast<float>(x) / width;
        // Measured in heights, so the ridges keep their shape at any picture width.
        float k = static_cast<float>(x) / height;
        float h = 0.5f + 0.5f * std::sin(k * 5.0f + 1.3f) * std::sin(k * 1.7f + 0.2f);
        h += 0.25f * std::sin(k * 13.0f + 2.0f);
        // A valley where the road meets the sun.
        float valley = std::min(1.0f, std::abs(u - 0.5f) * 9.0f);
        ridge[static_cast<std::size_t>(x)] = horizonY - (0.015f + 0.05f * h * valley) * height;
    }
    // The run paints a sky when it starts, on the main thread: bands side by side keep that
    // to a few milliseconds. The sky above the horizon is the dear part, so bands split it.
    const int sky = std::clamp(static_cast<int>(std::ceil(horizonY)), 0, height);
    std::vector<std::future<void>> bands;
    for (int b = 1; b < kBands; ++b)
        bands.push_back(engine::runAsync("sky bands", [&canvas, sky, b] {
            canvas.rows(sky * b / kBands, sky * (b + 1) / kBands);
        }));
    canvas.rows(0, sky / kBands);
    // Below the horizon every row is the first one's.
    if (sky < height) {
        canvas.rows(sky, sky + 1);
        const auto row = static_cast<std::ptrdiff_t>(width) * 4;
        const auto first = img->rgba.begin() + sky * row;
        for (int y = sky + 1; y < height; ++y)
            std::copy(first, first + row, first + (y - sky) * row);
    }
    for (auto& band : bands) band.get();
    return img;
}

}  // namespace game
