// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "frontend/Loading.h"

using namespace engine;
using game::Loading;

namespace {

struct Arc {
    Engine engine;
    HeadlessLoop loop{engine};
    Loading* loading = nullptr;
    UiImage* image = nullptr;

    Arc() {
        engine.registerScene(0, "Arc", [this](Scene& s) {
            Object& o = s.create("Arc");
            o.add<RectTransform>();
            image = &o.add<UiImage>();
            image->setFillAmount(0.0f);
            loading = &o.add<Loading>();
        });
        engine.loadSceneNow(0);
    }
    // Degrees turned about the screen axis.
    float angle() const {
        const glm::quat q = loading->object().localRotation();
        return glm::degrees(2.0f * std::atan2(q.z, q.w));
    }
};

// The fill moves by its step every frame whatever the frame time: up to 0.3, then down
// to below 0.02, with one still frame at each turn.
TEST(Loading, FillStepsPerFrameUpThenDownWithAStillFrameAtEachTurn) {
    Arc arc;
    arc.loop.step(1);
    EXPECT_NEAR(arc.image->fillAmount(), 0.005f, 1e-6f);
    float last = arc.image->fillAmount();
    int frames = 1, still = 0;
    bool turnedDown = false;
    while (frames < 200 && !(turnedDown && arc.loading->up)) {
        arc.loop.step(1);
        ++frames;
        const float fill = arc.image->fillAmount();
        if (fill == last) ++still;
        if (fill < last) turnedDown = true;
        EXPECT_LE(fill, 0.3f + 0.005f + 1e-5f);
        last = fill;
    }
    EXPECT_TRUE(turnedDown);
    EXPECT_LT(last, 0.02f) << "it closes to almost nothing before opening again";
    // 0 to 0.3 in steps of 0.005 is 60 frames, back to below 0.02 in steps of 0.01 about 29.
    EXPECT_NEAR(frames, 60 + 1 + 29 + 1, 2);
    EXPECT_EQ(still, 2);
}

TEST(Loading, ALowerFrameRatePulsesMoreSlowlyButSpinsAsFast) {
    Arc fast, slow;
    fast.loop.step(30, 1.0f / 60.0f);
    slow.loop.step(15, 1.0f / 30.0f);
    EXPECT_NEAR(fast.image->fillAmount(), 30 * 0.005f, 1e-5f);
    EXPECT_NEAR(slow.image->fillAmount(), 15 * 0.005f, 1e-5f);
    // Half a second at 200 degrees a second, anticlockwise.
    EXPECT_NEAR(fast.angle(), 100.0f, 0.1f);
    EXPECT_NEAR(slow.angle(), 100.0f, 0.1f);
}

}  // namespace
