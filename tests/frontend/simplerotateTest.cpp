// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "frontend/SimpleLoading.h"
#include "frontend/rotatetotate.h"
#include "frontend/simplerotate.h"

using namespace engine;

namespace {

// Degrees about the screen axis, in (-180, 180].
float screenAngle(const Object& o) {
    // Holds for a turn about z alone, where z and w are the sine and cosine of half the angle: z =
    // w = 0.7071 gives 2 * 45 = 90 degrees.
    const glm::quat q = o.rotation();
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

// Brings an angle to its equivalent within half a turn, so 288 becomes -72 and angles a whole turn
// apart compare as equal.
float wrapped(float degrees) {
    return std::remainder(degrees, 360.0f);
}

// Two steps a second: 0, -72, -144, ... each held for half a second.
TEST(simplerotate, TurnsInStepsOfSeventyTwoTwiceASecond) {
    Engine engine;
    game::simplerotate* wheel = nullptr;
    engine.registerScene(0, "Wheel", [&](Scene& s) {
        Object& o = s.create("Wheel");
        o.add<RectTransform>();
        wheel = &o.add<game::simplerotate>();
        wheel->rotateSpeed = 2.0f;
    });
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    std::vector<float> shown;
    std::vector<int> changedAt;
    // 140 frames of 0.02 s are 2.8 s, which covers the starting angle and the steps near 0.5, 1.0,
    // 1.5, 2.0 and 2.5 s: six values, the last one a full turn from the first.
    for (int frame = 1; frame <= 140; ++frame) {
        loop.step(1, 0.02f);
        const float angle = screenAngle(wheel->object());
        // The first frame is recorded as it is; after that a change must exceed one degree, so
        // rounding noise is not taken for a step of 72.
        if (shown.empty() || std::abs(wrapped(angle - shown.back())) > 1.0f) {
            shown.push_back(angle);
            changedAt.push_back(frame);
        }
    }
    ASSERT_EQ(shown.size(), 6u);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_NEAR(wrapped(shown[i] - wrapped(-72.0f * static_cast<float>(i))), 0.0f, 0.05f) << i;
    // A step every 25 frames of 0.02 s.
    for (std::size_t i = 1; i < changedAt.size(); ++i)
        EXPECT_NEAR(changedAt[i] - changedAt[i - 1], 25, 1) << i;
}

// The two plain spinners turn the same speed in opposite directions.
TEST(simplerotate, PlainSpinnersTurnOppositeWays) {
    Engine engine;
    Object* clockwise = nullptr;
    Object* anticlockwise = nullptr;
    engine.registerScene(0, "Spinners", [&](Scene& s) {
        clockwise = &s.create("Clockwise");
        clockwise->add<RectTransform>();
        clockwise->add<game::SimpleLoading>().rotateSpeed = 90.0f;
        anticlockwise = &s.create("Anticlockwise");
        anticlockwise->add<RectTransform>();
        anticlockwise->add<game::rotatetotate>().rotateSpeed = 90.0f;
    });
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    // 50 frames of 0.02 s make one second, so 90 degrees a second ends at a quarter turn, where
    // the sign still tells the direction.
    loop.step(50, 0.02f);
    EXPECT_NEAR(screenAngle(*clockwise), -90.0f, 0.1f);
    EXPECT_NEAR(screenAngle(*anticlockwise), 90.0f, 0.1f);
}

}  // namespace
