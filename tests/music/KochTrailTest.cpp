// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "KochShapes.h"
#include "MusicFixture.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/TrailRenderer.h"
#include "music/KochTrail.h"

using namespace musictest;
using game::KochGenerator;
using game::KochTrail;

namespace {

// Channels of 2 lie above the usual limit of 1, so a colour clamped on its way to the material
// would not match.
const glm::vec4 kRed{2.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 2.0f, 1.0f};

// A square trail visualiser of size 10 in the splash scene, away from the origin.
struct TrailWorld {
    MusicWorld world;
    KochTrail* trail = nullptr;
    game::AudioManager* audio = nullptr;
    TrailWorld(int generations, bool smooth) {
        // The callback runs inside start(), after the constructor's arguments have been copied
        // into it.
        world.extra[0] = [=, this](engine::Scene& s) {
            // The template is what the trail makes its heads from; it lives in the same scene, so
            // the pointer stored in trailPrefab stays valid along with the trail.
            engine::Object& head = s.createTemplate("Head");
            auto& drawer = head.add<engine::TrailRenderer>();
            drawer.material = std::make_shared<engine::Material>(engine::Material::Shading::Unlit,
                                                                 engine::Material::Blend::Additive);
            engine::Object& o = s.create("Koch Trail");
            // Away from the origin, local and world positions differ, so a head placed in the
            // wrong space would be noticed.
            o.setPosition({0.0f, 5.0f, 100.0f});
            trail = &o.add<KochTrail>();
            trail->initiator = KochGenerator::Initiator::Square;
            trail->axis = KochGenerator::Axis::XAxis;
            trail->initiatorSize = 10.0f;
            trail->generator = kKoch;
            trail->startGen.assign(static_cast<std::size_t>(generations), {true, 1.0f});
            trail->useBezierCurves = smooth;
            trail->trailPrefab = &head;
            trail->trailColor.keys = {{0.0f, kRed}, {1.0f, kBlue}};
        };
        audio = &world.start();
        // The heads are made in the first frame; at a silent band they stay put.
        world.step(1);
    }
    engine::Object& head(std::size_t i) const { return *trail->trail[i].GO; }
    // Read from the renderer's own material, so this is the colour in use and not the one stored
    // in the trail's list.
    glm::vec4 color(std::size_t i) const {
        return trail->trail[i].Trail->material->color("_EmissionColor");
    }
    void beat(float band, int frames = 1) {
        audio->bandsBuffer[15] = band;
        world.step(frames);
    }
};

}  // namespace

// There is one head for each of the square's four corners, however many steps are built. Each
// begins at the object's centre and aims at the point after the start of its share.
TEST(KochTrail, OneHeadPerVertexLeavesTheCentreForItsShareOfTheOutline) {
    for (int generations : {0, 2}) {
        for (bool smooth : {false, true}) {
            TrailWorld w(generations, smooth);
            const KochTrail& k = *w.trail;
            ASSERT_EQ(k.trail.size(), 4u);
            // Without steps the heads follow the plain polygon even when smoothing is on.
            const bool followsSmoothed = smooth && generations > 0;
            const auto& path = followsSmoothed ? k.bezierPosition : k.position;
            // Two steps make 65 points, and the whole division drops the closing one: 65 / 4 = 16.
            // The heads then start at 0, 16, 32 and 48 and aim at 1, 17, 33 and 49. Without steps
            // the share is 1 and the targets are 1 to 4.
            const std::size_t share = generations > 0 ? path.size() / 4 : 1;
            for (std::size_t i = 0; i < 4; ++i) {
                const KochTrail::TrailObject& h = k.trail[i];
                EXPECT_EQ(h.GO->parent(), &w.trail->object());
                EXPECT_EQ(h.GO->localPosition(), glm::vec3(0.0f));
                EXPECT_EQ(h.CurrentTargetNum, static_cast<int>(share * i + 1));
                EXPECT_EQ(h.TargetPosition, path[share * i + 1]);
                // Sampled evenly: 0, 1/4, 1/2, 3/4 of the way from red to blue.
                EXPECT_EQ(h.EmissionColor, glm::mix(kRed, kBlue, 0.25f * static_cast<float>(i)));
                // The start point's coordinates, read as angles.
                const glm::vec3 from = generations > 0 ? path[share * i] : k.position[i];
                // A quaternion and its negative are the same rotation, so the size of the dot
                // product is compared with 1 and its sign ignored.
                EXPECT_NEAR(std::abs(glm::dot(h.GO->localRotation(), engine::eulerToQuat(from))),
                            1.0f, 1e-5f);
            }
            // Every head colours a material of its own.
            EXPECT_NE(k.trail[0].Trail->material, k.trail[1].Trail->material);
        }
    }
}

// In these cases the speed is ten times the band, negative included, and the glow is half the band
// held between 0 and 1: a band of 1 gives 10 units per second and a glow of 0.5.
TEST(KochTrail, HeadsMoveAndGlowWithTheBeatBand) {
    struct Case {
        float band;
        // Units per second towards the target (negative: away), and the colour's share.
        float speed;
        float glow;
    };
    const Case cases[] = {{5.0f, 50.0f, 1.0f},
                          {0.0f, 0.0f, 0.0f},
                          {-1.0f, -10.0f, 0.0f},
                          {1.0f, 10.0f, 0.5f},
                          {2.0f, 20.0f, 1.0f}};
    for (const Case& c : cases) {
        // A new world for each band puts the heads back at the centre, over 7 units from their
        // targets. The longest move, 50 / 60 = 0.83, cannot reach one, so the full step is
        // measured.
        TrailWorld w(1, false);
        std::vector<float> before;
        for (const auto& h : w.trail->trail)
            before.push_back(glm::distance(h.GO->localPosition(), h.TargetPosition));
        w.beat(c.band);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& h = w.trail->trail[i];
            const float now = glm::distance(h.GO->localPosition(), h.TargetPosition);
            EXPECT_NEAR(before[i] - now, c.speed * kDt, 1e-4f) << "band " << c.band;
            EXPECT_EQ(w.color(i), glm::mix(glm::vec4(0.0f), h.EmissionColor, c.glow))
                << "band " << c.band;
            // Both colour properties of the material must carry the same value.
            EXPECT_EQ(h.Trail->material->color("_Color"), w.color(i));
        }
    }
}

// The loop still runs ten frames at a loud band, but with a time scale of 0 no game time passes,
// so the heads may not move.
TEST(KochTrail, APauseHoldsTheHeads) {
    TrailWorld w(1, false);
    w.world.engine->time().timeScale = 0.0f;
    w.beat(5.0f, 10);
    for (const auto& h : w.trail->trail) EXPECT_EQ(h.GO->localPosition(), glm::vec3(0.0f));
}

// The last point repeats the first, so the target after it is 1 and not 0; aiming at 0 would mean
// a target the head already stands on.
TEST(KochTrail, HeadsCircleTheOutlineSkippingItsRepeatedFirstPoint) {
    for (bool smooth : {false, true}) {
        TrailWorld w(2, smooth);
        // This is a reference into the trail's own list, so the changes below steer the real head
        // and later frames show up in it.
        KochTrail::TrailObject& h = w.trail->trail[0];
        const auto& path = smooth ? w.trail->bezierPosition : w.trail->position;
        const int last = static_cast<int>(path.size()) - 1;
        // The head is put 0.03 from the last point, close enough to count as arrived in the next
        // frame. The index and the target position are set together because the head keeps both.
        h.GO->setLocalPosition(path.back() + glm::vec3(0.03f, 0.0f, 0.0f));
        h.CurrentTargetNum = last;
        h.TargetPosition = path.back();
        w.beat(5.0f);
        EXPECT_EQ(h.CurrentTargetNum, 1);
        EXPECT_EQ(h.TargetPosition, path[1]);
        const float step = glm::distance(path.back(), h.GO->localPosition());
        // The distance is taken from the last point itself, so the head sets off from there and
        // not from its 0.03 offset. It covers one frame's 0.83 units, or stops at the next point
        // if that is nearer.
        EXPECT_NEAR(step, std::min(50.0f * kDt, glm::distance(path.back(), path[1])), 1e-4f);
        // A whole lap comes back round to the start.
        for (int f = 0; f < 6000 && h.CurrentTargetNum != last; ++f) w.beat(5.0f);
        // The loop above also ends when its frames run out, so this check tells a finished lap
        // from a stuck head.
        EXPECT_EQ(h.CurrentTargetNum, last);
    }
}
