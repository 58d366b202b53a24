// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "KochShapes.h"
#include "MusicFixture.h"
#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "music/KochLine.h"

using namespace musictest;
using game::KochGenerator;
using game::KochLine;

namespace {

// A line visualiser in the splash scene, started and stepped once.
struct LineWorld {
    MusicWorld world;
    KochLine* line = nullptr;
    // The scene owns the line and its renderer; these pointers are valid while the world lives.
    engine::LineRenderer* drawer = nullptr;
    game::AudioManager* audio = nullptr;
    LineWorld(int generations, bool smooth) {
        // The numbers are captured by copy, since the world keeps the callback after the
        // constructor has returned.
        world.extra[0] = [=, this](engine::Scene& s) {
            engine::Object& o = s.create("Koch Line");
            drawer = &o.add<engine::LineRenderer>();
            // The renderer starts switched off so that a test can tell that the line itself turns
            // it on.
            drawer->setEnabled(false);
            line = &o.add<KochLine>();
            line->generator = kKoch;
            line->startGen.assign(static_cast<std::size_t>(generations), {true, 1.0f});
            line->useBezierCurves = smooth;
            line->bezierVertexCount = 10;
        };
        audio = &world.start();
        world.step(1);
    }
    // The band is written just before the frame that reads it, so the renderer's points are up to
    // date when this returns.
    void beat(float band) {
        audio->bandsBuffer[15] = band;
        world.step(1);
    }
};

// The expected outline before smoothing: t = 0 gives the flat points, 1 the bent ones, 0.25 a
// quarter of the way between.
std::vector<glm::vec3> blend(const KochLine& k, float t) {
    std::vector<glm::vec3> out;
    for (std::size_t i = 0; i < k.position.size(); ++i)
        out.push_back(k.position[i] + (k.targetPosition[i] - k.position[i]) * t);
    return out;
}

}  // namespace

TEST(KochLine, StartsAsAClosedLocalLoopOfTheFlatOutline) {
    LineWorld w(2, false);
    EXPECT_TRUE(w.drawer->enabled());
    EXPECT_TRUE(w.drawer->loop);
    EXPECT_FALSE(w.drawer->useWorldSpace);
    EXPECT_EQ(w.line->lerpPosition.size(), w.line->position.size());
}

// In these cases the blend is a tenth of the band, held between 0 and 1: 2.5 gives 0.25, while 30
// stays at 1 and -1 at 0.
TEST(KochLine, ThePointsFollowTheBeatBandFromFlatToBent) {
    struct Case {
        float band;
        float blend;
    };
    for (bool smooth : {false, true}) {
        LineWorld w(2, smooth);
        // One world runs through all the bands, up and down, so the shape must depend on the
        // current band and not on earlier frames.
        for (const Case& c : {Case{5.0f, 0.5f}, Case{0.0f, 0.0f}, Case{-1.0f, 0.0f},
                              Case{2.5f, 0.25f}, Case{10.0f, 1.0f}, Case{30.0f, 1.0f}}) {
            w.beat(c.band);
            const auto blended = blend(*w.line, c.blend);
            // The 10 has to match the bezierVertexCount set in LineWorld, or the point counts
            // differ.
            const auto shown = smooth ? smoothed(blended, 10) : blended;
            ASSERT_EQ(w.drawer->points.size(), shown.size()) << c.band;
            for (std::size_t i = 0; i < shown.size(); ++i)
                EXPECT_NEAR(glm::distance(w.drawer->points[i], shown[i]), 0.0f, 1e-5f)
                    << "band " << c.band << " point " << i << " smooth " << smooth;
            if (smooth) {
                EXPECT_EQ(w.line->bezierPosition, w.drawer->points);
            }
        }
    }
}

TEST(KochLine, WithoutStepsTheLineKeepsThePolygon) {
    LineWorld w(0, false);
    // A copy taken before the beat, so a change made by the line would show. Flat and bent are the
    // same without steps, and any blend gives the polygon back.
    const auto polygon = w.line->position;
    w.beat(8.0f);
    EXPECT_EQ(w.drawer->points, polygon);
    EXPECT_EQ(polygon.size(), 4u);
}
