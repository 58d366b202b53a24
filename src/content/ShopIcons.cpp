// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/ShopIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/WorkerThread.h"

namespace game {

namespace {

// Distance to a shape on [-1, 1] x [-1, 1] (y up): negative inside.
using Distance = std::function<float(glm::vec2)>;

// One flat shape of a picture and its fill colour. layersOf() lists a picture's layers from bottom
// to top, and draw() walks that list backwards at every sample point, so the last layer that
// reaches a point decides its colour. The dark rim is no layer of its own: draw() derives it from
// the shape's distance, so `shape` must return a true distance outside the shape and not just a
// sign.
struct Layer {
    Distance shape;
    glm::vec4 color;
};

// Samples along each axis, so a pixel takes 9 and its alpha moves in ninths: one covered sample
// gives 255 / 9, rounded to 28.
constexpr int kSamples = 3;
// Width of the rim outside a shape's edge, in the units of the [-1, 1] square: 0.07 * 192 / 2 is
// about 6.7 pixels. Shapes need this much room to the picture's border or their rim is cut off.
constexpr float kRim = 0.07f;
constexpr float kPi = 3.14159265f;
constexpr glm::vec4 kInk{0.06f, 0.03f, 0.12f, 1.0f};
constexpr glm::vec4 kCyan{0.2f, 0.92f, 1.0f, 1.0f};
constexpr glm::vec4 kMagenta{1.0f, 0.25f, 0.8f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 0.86f, 0.2f, 1.0f};
constexpr glm::vec4 kOrange{1.0f, 0.5f, 0.12f, 1.0f};
constexpr glm::vec4 kGreen{0.3f, 1.0f, 0.55f, 1.0f};
constexpr glm::vec4 kViolet{0.6f, 0.4f, 1.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

Distance circle(glm::vec2 c, float r) {
    return [=](glm::vec2 p) { return glm::length(p - c) - r; };
}

// The band is centred on `r`: radius 0.78 and width 0.16 fill 0.70 to 0.86. The distance is
// positive in the hole too, so the inner edge also gets a rim.
Distance ring(glm::vec2 c, float r, float width) {
    return [=](glm::vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; };
}

// A box of half size `half` turned by `degrees`, corners rounded by `r`.
Distance box(glm::vec2 c, glm::vec2 half, float r, float degrees = 0.0f) {
    // The point is turned backwards instead of the box, which lets the rest work on an upright
    // box; positive degrees therefore turn the box anticlockwise.
    const float a = -degrees * kPi / 180.0f;
    return [=](glm::vec2 p) {
        glm::vec2 d = p - c;
        d = {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
        // Shrinking the box by `r` here and taking `r` off the distance below rounds the corners
        // without making the box larger than `half`.
        glm::vec2 q = glm::abs(d) - half + glm::vec2(r);
        // The first term counts outside the shrunken box, the second inside it. At the centre of a
        // box with half size (0.8, 0.17) and r = 0.12, q is (-0.68, -0.05), giving 0 - 0.05 - 0.12
        // = -0.17, the depth to the nearest side.
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

// Any simple polygon.
Distance polygon(std::vector<glm::vec2> v) {
    // The returned function owns its points, as it outlives the argument. There must be at least
    // one point, and no two neighbours may be equal, since an edge of length zero would divide by
    // zero below.
    return [v = std::move(v)](glm::vec2 p) {
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1.0f;
        // `j` trails `i` by one and starts at the last point, which closes the outline.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            glm::vec2 e = v[j] - v[i], w = p - v[i];
            // The clamp keeps the nearest point on the edge itself, not on the endless line
            // through it. Distances stay squared until the single root at the end.
            glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            // Each edge crossed by a level ray from `p` flips the sign, so an odd number of
            // crossings leaves it negative: inside. This holds for hollow outlines such as the
            // star and the bolt too.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

// Scales about the origin first, then shifts. Scaling the points and not the distance keeps the
// rim equally wide on small and large shapes.
std::vector<glm::vec2> moved(std::vector<glm::vec2> pts, glm::vec2 by, float scale) {
    for (auto& p : pts) p = p * scale + by;
    return pts;
}

std::vector<glm::vec2> shieldOutline() {
    std::vector<glm::vec2> right = {{0.0f, 0.9f}, {0.4f, 0.78f}, {0.74f, 0.74f}, {0.74f, 0.15f}};
    // A quadratic curve from the side down to the tip. It starts at i = 1 because its first point
    // is already in the list; t = 0.5 gives (0.515, -0.4375).
    for (int i = 1; i <= 8; ++i) {
        const float t = i / 8.0f;
        const glm::vec2 a(0.74f, 0.15f), c(0.66f, -0.5f), b(0.0f, -0.9f);
        right.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b);
    }
    std::vector<glm::vec2> pts = right;
    // Mirrors the right half upwards from the tip, leaving out the tip and the top point: both lie
    // on x = 0 and would be doubled.
    for (auto it = right.rbegin() + 1; it != right.rend() - 1; ++it) pts.push_back({-it->x, it->y});
    return pts;
}

std::vector<glm::vec2> gemOutline() {
    return {{-0.8f, 0.25f}, {-0.45f, 0.65f}, {0.45f, 0.65f}, {0.8f, 0.25f}, {0.0f, -0.8f}};
}

std::vector<glm::vec2> boltOutline() {
    return {{0.15f, 0.85f},  {-0.45f, -0.05f}, {-0.05f, -0.05f},
            {-0.2f, -0.85f}, {0.45f, 0.1f},    {0.05f, 0.1f}};
}

std::vector<glm::vec2> starOutline(glm::vec2 c, float r) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps by 36 degrees, with tips at even `i` and notches at odd.
        const float angle = kPi / 2.0f + i * kPi / 5.0f;
        const float radius = i % 2 == 0 ? r : r * 0.45f;
        pts.push_back(c + radius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return pts;
}

std::vector<Layer> layersOf(int item) {
    const auto shield = shieldOutline();
    switch (item) {
        case 0:  // Initial Shield: a shield with a start flag's triangle.
            return {{polygon(shield), kCyan},
                    {polygon({{-0.2f, 0.35f}, {0.38f, 0.0f}, {-0.2f, -0.35f}}), kWhite}};
        case 1:  // Double Shield: two shields, one behind the other.
            return {{polygon(moved(shield, {-0.25f, 0.12f}, 0.78f)), kViolet},
                    {polygon(moved(shield, {0.22f, -0.12f}, 0.78f)), kCyan}};
        case 2:  // Boost Duration: a clock with a long hand, chevrons of speed beneath.
            return {{circle({0.0f, 0.2f}, 0.62f), kYellow},
                    {circle({0.0f, 0.2f}, 0.45f), kInk},
                    {box({0.0f, 0.38f}, {0.05f, 0.2f}, 0.04f), kWhite},
                    {box({0.14f, 0.2f}, {0.16f, 0.05f}, 0.04f), kWhite},
                    {polygon({{-0.7f, -0.5f},
                              {0.0f, -0.75f},
                              {0.7f, -0.5f},
                              {0.7f, -0.68f},
                              {0.0f, -0.93f},
                              {-0.7f, -0.68f}}),
                     kOrange}};
        case 3:  // Powerup Collection: a gem over a bar that is nearly full.
            return {{polygon(moved(gemOutline(), {0.0f, 0.25f}, 0.7f)), kGreen},
                    {box({0.0f, -0.6f}, {0.8f, 0.17f}, 0.12f), kInk},
                    {box({-0.1f, -0.6f}, {0.62f, 0.1f}, 0.08f), kCyan}};
        case 4:  // Boosting Combo: a bolt inside a ring of speed.
            return {{ring({0.0f, 0.0f}, 0.78f, 0.16f), kMagenta},
                    {polygon(moved(boltOutline(), {0.0f, 0.0f}, 0.82f)), kYellow}};
        case 5:  // Gems Multiplier: one gem and its double.
            return {{polygon(moved(gemOutline(), {-0.3f, 0.22f}, 0.66f)), kMagenta},
                    {polygon(moved(gemOutline(), {0.28f, -0.2f}, 0.66f)), kCyan}};
        case 6:  // Combo Protector: a shield that carries the combo's star.
            return {{polygon(shield), kGreen},
                    {polygon(starOutline({0.0f, 0.02f}, 0.46f)), kYellow}};
        case 7:  // Cannon: a raised barrel on a wheel, firing.
            return {{box({-0.05f, 0.05f}, {0.62f, 0.2f}, 0.12f, 32.0f), kViolet},
                    {circle({-0.2f, -0.4f}, 0.36f), kMagenta},
                    {circle({-0.2f, -0.4f}, 0.12f), kInk},
                    {circle({0.62f, 0.55f}, 0.14f), kYellow},
                    {circle({0.86f, 0.8f}, 0.09f), kYellow}};
        default:
            return {};
    }
}

}  // namespace

std::shared_ptr<engine::Image> ShopIcons::draw(int item) {
    const std::vector<Layer> layers = layersOf(item);
    auto img = std::make_shared<engine::Image>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            glm::vec3 color(0.0f);
            float covered = 0.0f;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 3 x 3 grid in the pixel. Rows count
                    // downwards but shapes have y up, hence the flipped second coordinate.
                    const glm::vec2 p((x + (sx + 0.5f) / kSamples) / kSize * 2.0f - 1.0f,
                                      1.0f - (y + (sy + 0.5f) / kSamples) / kSize * 2.0f);
                    // The top-most layer wins; each one's rim covers what lies under it.
                    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
                        const float d = it->shape(p);
                        if (d > kRim) continue;
                        // Lit from above: the upper part of every shape a little brighter.
                        const glm::vec3 lit = glm::vec3(it->color) * (0.86f + 0.14f * p.y);
                        color += d <= 0.0f ? lit : glm::vec3(kInk);
                        covered += 1.0f;
                        break;
                    }
                }
            }
            std::uint8_t* px = &img->rgba[(static_cast<std::size_t>(y) * kSize + x) * 4];
            // Averages over the covered samples only, so an edge pixel keeps its full colour and
            // alpha alone carries the coverage.
            const glm::vec3 c = covered > 0.0f ? color / covered : glm::vec3(0.0f);
            for (int k = 0; k < 3; ++k)
                px[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
            px[3] = static_cast<std::uint8_t>(
                std::lround(covered / static_cast<float>(kSamples * kSamples) * 255));
        }
    }
    img->touch();
    return img;
}

std::array<std::shared_ptr<engine::Image>, ShopIcons::kCount> ShopIcons::drawAll() {
    // Side by side: the first scene waits for them with the rest of the interface kit.
    std::array<std::future<std::shared_ptr<engine::Image>>, kCount> drawing;
    // `i` is captured by value, as the loop moves on while the jobs run.
    for (int i = 0; i < kCount; ++i)
        drawing[static_cast<std::size_t>(i)] =
            engine::runAsync("shop icons", [i] { return draw(i); });
    std::array<std::shared_ptr<engine::Image>, kCount> all;
    // Collected by index, so the order stays the shop's whichever picture finishes first.
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = drawing[i].get();
    return all;
}

}  // namespace game
