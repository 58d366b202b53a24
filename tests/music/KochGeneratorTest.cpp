// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KochShapes.h"
#include "MusicFixture.h"
#include "engine/core/Scene.h"
#include "music/KochGenerator.h"

using namespace musictest;
using game::KochGenerator;
using Initiator = KochGenerator::Initiator;
using Axis = KochGenerator::Axis;

namespace {

// A generator built in the splash scene with the given settings; the scene owns it.
struct Outline {
    // The world owns the engine and its scenes, so koch stays valid only as long as this member
    // lives.
    MusicWorld world;
    KochGenerator* koch = nullptr;
    // The settings are applied while start() builds the splash scene, right after the component is
    // added. The tests read the points as soon as the constructor returns, without stepping a
    // frame.
    explicit Outline(const std::function<void(KochGenerator&)>& setUp) {
        // setUp is captured by copy because the stored callback outlives the constructor's
        // parameter. It also holds this, so an Outline has to stay at the address where it was
        // built.
        world.extra[0] = [this, setUp](engine::Scene& s) {
            engine::Object& o = s.create("Koch");
            koch = &o.add<KochGenerator>();
            setUp(*koch);
        };
        world.start();
    }
};

// Angle of p in degrees, from -180 to 180. The named axis is where angle zero lies, not the axis
// turned about: XAxis counts from +x towards +y, YAxis from +y towards +z, ZAxis from +z towards
// +x.
float angleAbout(const glm::vec3& p, Axis axis) {
    switch (axis) {
        case Axis::XAxis:
            return glm::degrees(std::atan2(p.y, p.x));
        case Axis::YAxis:
            return glm::degrees(std::atan2(p.z, p.y));
        default:
            return glm::degrees(std::atan2(p.x, p.z));
    }
}

}  // namespace

// Each step replaces every edge with four, and the first point is repeated at the end to close the
// loop. A triangle after two steps has 3 x 16 + 1 = 49 points.
TEST(KochGenerator, PointCountsPerInitiatorAndGeneration) {
    for (int n = 3; n <= 8; ++n) {
        for (int generations = 0; generations <= 3; ++generations) {
            Outline o([&](KochGenerator& k) {
                // The enumerators' values are the vertex counts, so the loop can cast a plain
                // number from 3 to 8.
                k.initiator = static_cast<Initiator>(n);
                k.generator = kKoch;
                k.startGen.assign(static_cast<std::size_t>(generations), {true, 1.0f});
            });
            const KochGenerator& k = *o.koch;
            const std::size_t expected =
                static_cast<std::size_t>(n) * static_cast<std::size_t>(std::pow(4, generations)) +
                1;
            EXPECT_EQ(k.generationCount, generations);
            // The front() and back() calls below need a list with points in it, so a wrong size
            // ends the test here.
            ASSERT_EQ(k.position.size(), expected) << n << " " << generations;
            ASSERT_EQ(k.targetPosition.size(), expected);
            EXPECT_EQ(k.position.front(), k.position.back());
            EXPECT_EQ(k.targetPosition.front(), k.targetPosition.back());
            // With no step nothing has been bent, so both outlines are the bare polygon.
            if (generations == 0) {
                EXPECT_EQ(k.position, k.targetPosition);
            }
        }
    }
}

// The step is the full angle cut to whole degrees, which matters only for the heptagon: 360 / 7 is
// 51.43, used as 51. The start is half of the uncut step, except for the triangle, which starts at
// 0.
TEST(KochGenerator, VerticesStartAtTheInitiatorsAngleAndStepInWholeDegrees) {
    struct Case {
        Initiator initiator;
        float start;
        float step;
    };
    const Case cases[] = {
        {Initiator::Triangle, 0.0f, 120.0f},     {Initiator::Square, 45.0f, 90.0f},
        {Initiator::Pentagon, 36.0f, 72.0f},     {Initiator::Hexagon, 30.0f, 60.0f},
        {Initiator::Heptagon, 25.71428f, 51.0f}, {Initiator::Octagon, 22.5f, 45.0f}};
    for (Axis axis : {Axis::XAxis, Axis::YAxis, Axis::ZAxis}) {
        for (const Case& c : cases) {
            Outline o([&](KochGenerator& k) {
                k.initiator = c.initiator;
                k.axis = axis;
                k.initiatorSize = 2.0f;
            });
            const auto& p = o.koch->position;
            const int n = static_cast<int>(c.initiator);
            for (int i = 0; i < n; ++i) {
                const glm::vec3 v = p[static_cast<std::size_t>(i)];
                EXPECT_NEAR(glm::length(v), 2.0f, 1e-4f);
                const float expected = c.start + c.step * static_cast<float>(i);
                // The remainder folds the difference into -180 to 180, because atan2 gives
                // negative angles for half of the circle. The square's last vertex is expected at
                // 45 + 270 = 315 and measured as -45; the difference of -360 folds to 0.
                EXPECT_NEAR(std::remainder(angleAbout(v, axis) - expected, 360.0f), 0.0f, 1e-3f)
                    << n << " vertex " << i << " axis " << static_cast<int>(axis);
            }
        }
    }
    // The heptagon's closing edge spans the remaining 54 degrees.
    Outline heptagon([](KochGenerator& k) { k.initiator = Initiator::Heptagon; });
    const auto& p = heptagon.koch->position;
    // Six steps of 51 put the last vertex at 25.71 + 306 = 331.71 degrees, which leaves 54 to get
    // back to the first.
    EXPECT_NEAR(
        std::remainder(angleAbout(p[0], Axis::ZAxis) - angleAbout(p[6], Axis::ZAxis), 360.0f),
        54.0f, 1e-3f);
    // Axis and size are left at their defaults here. 45 degrees between +z and +x at radius 1
    // gives 0.7071 for both coordinates.
    Outline square([](KochGenerator& k) { k.initiator = Initiator::Square; });
    EXPECT_NEAR(square.koch->position[0].x, 0.7071f, 1e-4f);
    EXPECT_NEAR(square.koch->position[0].y, 0.0f, 1e-6f);
    EXPECT_NEAR(square.koch->position[0].z, 0.7071f, 1e-4f);
}

// Entry i of position and entry i of targetPosition are the same point before and after the bend,
// so the two lists can be blended index by index.
TEST(KochGenerator, TheFlatAndBentOutlinesOfAStepPairUp) {
    for (bool outwards : {true, false}) {
        Outline o([&](KochGenerator& k) {
            k.axis = Axis::XAxis;
            k.initiatorSize = 3.0f;
            k.generator = kKoch;
            k.startGen = {{outwards, 1.0f}};
        });
        const KochGenerator& k = *o.koch;
        ASSERT_EQ(k.position.size(), 13u);
        // The first triangle vertex lies at angle 0, which for XAxis is straight along +x at the
        // initiator's size.
        const glm::vec3 a{3.0f, 0.0f, 0.0f};
        // An edge takes four entries, so index 4 is the polygon's second vertex.
        const glm::vec3 b = k.position[4];
        const float edge = glm::distance(a, b);
        // A triangle whose corners are 3 from the centre has sides of 3 x sqrt(3), about 5.196.
        EXPECT_NEAR(edge, 3.0f * std::sqrt(3.0f), 1e-4f);
        // The flat outline subdivides the edge; the bent one lifts its middle point.
        EXPECT_NEAR(glm::distance(k.position[1], a), edge / 3.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(k.position[2], a), edge / 2.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(k.position[3], a), edge * 2.0f / 3.0f, 1e-4f);
        // The middle key alone has a height, so the other points must be exactly equal, not just
        // near.
        for (int i : {0, 1, 3, 4}) EXPECT_EQ(k.targetPosition[i], k.position[i]);
        const glm::vec3 lift = k.targetPosition[2] - k.position[2];
        // The key's height is a share of the edge length: 0.2887 x 5.196 is about 1.5, at right
        // angles to the edge.
        EXPECT_NEAR(glm::length(lift), edge * 0.2887f, 1e-4f);
        EXPECT_NEAR(glm::dot(lift, b - a), 0.0f, 1e-4f);
        // Outwards moves away from the centre, inwards towards it, by the same height.
        const float from = glm::length(k.position[2]);
        const float to = glm::length(k.targetPosition[2]);
        // The edge's middle is 1.5 from the centre, so the peak ends at about 3 outwards and about
        // 0 inwards. Inwards it passes the centre by roughly 0.0001, and a length cannot go
        // negative, so a tolerance of 1e-4 would fail here.
        EXPECT_NEAR(to - from, outwards ? edge * 0.2887f : -edge * 0.2887f, 1e-3f) << outwards;
    }
}

// A second step subdivides the bent outline of the first, not its flat one: the flat
// outline of two steps passes through every point the first step bent.
TEST(KochGenerator, EachStepAfterTheFirstBuildsOnTheBentOutline) {
    const auto build = [](std::size_t steps) {
        // The Outline is built directly in the caller's variable. It could not be returned by copy
        // or move, since its world holds unique pointers and declares its own destructor.
        return Outline([steps](KochGenerator& k) {
            k.axis = Axis::XAxis;
            k.initiatorSize = 3.0f;
            k.generator = kKoch;
            k.startGen.assign(steps, {true, 1.0f});
        });
    };
    // The bent points are copied out because the first world, and the generator in it, end with
    // the block.
    std::vector<glm::vec3> bent;
    {
        Outline one = build(1);
        bent = one.koch->targetPosition;
        // If nothing bent, flat and bent would match and the comparison below would prove nothing.
        // The lift here is about 1.5.
        EXPECT_GT(glm::distance(bent[2], one.koch->position[2]), 1.0f) << "the first step bends";
    }
    Outline two = build(2);
    const auto& flat = two.koch->position;
    // The 13 bent points have 12 edges between them, and four entries for each plus the closing
    // point make 49.
    ASSERT_EQ(flat.size(), (bent.size() - 1) * 4 + 1);
    for (std::size_t i = 0; i < bent.size(); ++i) {
        EXPECT_NEAR(glm::distance(flat[i * 4], bent[i]), 0.0f, 1e-4f) << i;
    }
}

// Two keys at height zero turn an edge into itself, so the pentagon keeps its 5 + 1 points
// whatever the direction or factor of a step, while generationCount still goes up to 2.
TEST(KochGenerator, ACurveOfTwoKeysKeepsTheOutlineButCountsTheSteps) {
    Outline o([](KochGenerator& k) {
        k.initiator = Initiator::Pentagon;
        k.generator = {{0.0f, 0.0f}, {1.0f, 0.0f}};
        k.startGen = {{true, 1.0f}, {false, 2.0f}};
    });
    EXPECT_EQ(o.koch->generationCount, 2);
    EXPECT_EQ(o.koch->position.size(), 6u);
    EXPECT_EQ(o.koch->position, o.koch->targetPosition);
}

TEST(KochGenerator, BezierArcsShareTheirEndsAndCountTheirSteps) {
    const std::vector<glm::vec3> three{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
    const auto arc = smoothed(three, 8);
    ASSERT_EQ(arc.size(), 9u);
    EXPECT_EQ(arc.front(), three.front());
    EXPECT_NEAR(glm::distance(arc.back(), three.back()), 0.0f, 1e-6f);
    // Halfway along a quadratic arc the middle control point weighs one half and the ends a
    // quarter each: 0.5 x 2 = 1.
    EXPECT_NEAR(arc[4].y, 1.0f, 1e-6f);
    // Single-precision steps decide whether t lands exactly on 1.
    struct Case {
        int steps;
        std::size_t points;
    };
    // A count one above the steps includes the arc's end. With 10 and 24 steps there are only as
    // many points as steps, so those arcs stop one short.
    for (const Case& c : {Case{8, 9}, Case{10, 10}, Case{12, 13}, Case{16, 17}, Case{24, 24}})
        EXPECT_EQ(smoothed(three, c.steps).size(), c.points) << c.steps;
    // Five points make two arcs; a sixth is left out.
    std::vector<glm::vec3> six(6, glm::vec3(0.0f));
    // Both arcs keep their own 9 points, so the point where they meet is listed twice.
    EXPECT_EQ(smoothed(six, 8).size(), 18u);
    // An arc takes three points, so two give an empty curve.
    EXPECT_TRUE(smoothed({{0, 0, 0}, {1, 0, 0}}, 8).empty());
    // A step count of zero or below would never finish an arc.
    EXPECT_EQ(smoothed(three, 0).size(), 2u);
    // Such counts behave like a single step, which leaves just the two ends of the arc.
    EXPECT_EQ(smoothed(three, -3).size(), 2u);
}

TEST(KochGenerator, EveryStepSmoothsTheBentOutline) {
    Outline o([](KochGenerator& k) {
        k.generator = kKoch;
        k.startGen = {{true, 1.0f}, {true, 1.0f}};
        k.useBezierCurves = true;
        k.bezierVertexCount = 12;
    });
    EXPECT_EQ(o.koch->bezierPosition, smoothed(o.koch->targetPosition, 12));
    // Two steps make 49 points. An arc spans two edges, so 48 edges give 24 arcs, each of 12 + 1
    // points.
    EXPECT_EQ(o.koch->bezierPosition.size(), 24u * 13u);
}

// The generator still has to produce a closed outline from each of these settings, and report in
// generationCount the steps it really built rather than those asked for.
TEST(KochGenerator, BadSettingsAreRefusedOrCappedWithOneLine) {
    struct Case {
        const char* name;
        std::function<void(KochGenerator&)> setUp;
        int generations;
        std::size_t points;
    };
    const Case cases[] = {
        {"no keys",
         [](KochGenerator& k) {
             k.startGen = {{true, 1.0f}};
         },
         0, 4},
        {"one key",
         [](KochGenerator& k) {
             k.generator = {{0.5f, 1.0f}};
             k.startGen = {{true, 1.0f}};
         },
         0, 4},
        {"no steps", [](KochGenerator& k) { k.generator = kKoch; }, 0, 4},
        // Four steps make 769 points, smoothed into 384 arcs of 9: 3456. A fifth would
        // make 3073, smoothed into 13824.
        {"thirty steps",
         [](KochGenerator& k) {
             k.generator = kKoch;
             k.startGen.assign(30, {true, 1.0f});
         },
         4, 769},
        // Smoothed, 3 x 4^4 + 1 points make 384 arcs of 13: 4992, past the budget.
        {"thirty smoothed steps",
         [](KochGenerator& k) {
             k.generator = kKoch;
             // Three steps make 193 points, or 96 arcs of 13: 1248, which still fits.
             k.startGen.assign(30, {true, 1.0f});
             k.useBezierCurves = true;
             k.bezierVertexCount = 12;
         },
         3, 193},
        {"a curve of ten thousand keys",
         [](KochGenerator& k) {
             // These are 10001 keys, so a single step on the triangle would already make 3 x 10000
             // + 1 points. The step is dropped and the bare triangle remains.
             for (int i = 0; i <= 10000; ++i) k.generator.push_back({i / 10000.0f, 0.1f});
             k.startGen = {{true, 1.0f}};
         },
         0, 4},
        {"a polygon of two vertices",
         [](KochGenerator& k) {
             // No initiator has two vertices. The result is that of a triangle after one step, 3 x
             // 4 + 1 = 13 points.
             k.initiator = static_cast<Initiator>(2);
             k.generator = kKoch;
             k.startGen = {{true, 1.0f}};
         },
         1, 13},
        {"arcs of 200 steps",
         [](KochGenerator& k) {
             // Smoothing is not switched on here, yet the step count alone must bring the warning.
             k.generator = kKoch;
             k.startGen = {{true, 1.0f}};
             k.bezierVertexCount = 200;
         },
         1, 13},
    };
    for (const Case& c : cases) {
        // The capture has to exist before the Outline, because the warnings come while its
        // constructor builds the scene.
        LogCapture log;
        Outline o(c.setUp);
        EXPECT_EQ(o.koch->generationCount, c.generations) << c.name;
        EXPECT_EQ(o.koch->position.size(), c.points) << c.name;
        EXPECT_EQ(o.koch->targetPosition.size(), c.points) << c.name;
        // Only lines that begin with the component's name are counted, so warnings from other
        // parts of the engine do not matter.
        EXPECT_EQ(
            std::count_if(log.warnings.begin(), log.warnings.end(),
                          [](const std::string& l) { return l.starts_with("KochGenerator"); }),
            1)
            << c.name;
        EXPECT_LE(static_cast<int>(o.koch->bezierPosition.size()), KochGenerator::kPointBudget);
    }
}
