// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "frontend/rotation.h"

using namespace engine;

namespace {

// A step at once, then one per 0.0167 s of game time; clickOff and switching the object
// off stop the steps, clickOn starts them again.
TEST(rotation, StepsAtOnceThenSixtyTimesASecondUntilStopped) {
    Engine engine;
    game::rotation* turn = nullptr;
    engine.registerScene(0, "Gem", [&](Scene& s) {
        turn = &s.create("Gem").add<game::rotation>();
        turn->yRotation = 0.5f;
    });
    engine.loadSceneNow(0);
    Object& gem = turn->object();
    EXPECT_NEAR(gem.localEulerAngles().y, 0.5f, 1e-3f);
    HeadlessLoop loop(engine);
    loop.step(10, 0.1f);
    // One second: the first step and about 60 more.
    EXPECT_NEAR(gem.localEulerAngles().y, 0.5f * 61, 1.0f);

    turn->clickOff();
    const float stopped = gem.localEulerAngles().y;
    loop.step(10, 0.1f);
    EXPECT_NEAR(gem.localEulerAngles().y, stopped, 1e-3f);

    turn->clickOn();
    loop.step(5, 0.1f);
    EXPECT_NEAR(gem.localEulerAngles().y, stopped + 0.5f * 31, 1.0f);

    gem.setActive(false);
    const float off = gem.localEulerAngles().y;
    loop.step(10, 0.1f);
    gem.setActive(true);
    loop.step(10, 0.1f);
    EXPECT_NEAR(gem.localEulerAngles().y, off, 1e-3f) << "switching it on does not restart it";
}

}  // namespace
