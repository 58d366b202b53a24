// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "GameRun.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "run/Tutorial.h"

using run_test::GameRun;
using Stage = game::Tutorial::Stage;

namespace {

// The first level with the road kept empty, so that nothing but the tutorial happens.
struct FirstLevel {
    GameRun run{1};
    explicit FirstLevel(bool metBefore = false) {
        // The setting is stored before the first frame requested here, well before the tutorial
        // decides whether to offer its skip button.
        if (metBefore) run.engine.settings().setInt(game::Tutorial::kMetSetting, 1);
        run.engine.find("Spawner")->setActive(false);
        run.frames(1);
    }
    // The component is looked up anew on each call. A null result means that the tutorial has not
    // come yet or is already gone, and the tests rely on both.
    game::Tutorial* tutorial() const {
        engine::Object* g = run.engine.find("Game");
        return g ? g->get<game::Tutorial>() : nullptr;
    }
    // A null child asks for the tutorial's root. If the canvas or the root is missing the result
    // is null, so the same call can show that the panels were removed.
    engine::Object* panel(const char* child) const {
        engine::Object* canvas = run.engine.find("Canvas");
        engine::Object* t = canvas ? canvas->find("Tutorial") : nullptr;
        return t && child ? t->find(child) : t;
    }
    // A press at a fraction of the screen height, then the release.
    void tap(float height) {
        // Height counts from the bottom of the screen, so 0.9 lies in the top fifth. Press and
        // release get a frame each, which means that a tap also moves the run on by two frames.
        const glm::vec2 screen = run.engine.input().screenSize();
        run.loop.hold({screen.x * 0.5f, screen.y * height});
        run.frames(1);
        run.loop.release();
        run.frames(1);
    }
    float timeScale() const { return run.engine.time().timeScale; }
};

TEST(Tutorial, WalksThroughItsThreePanelsOnTheFirstLevel) {
    FirstLevel f;
    // The start banner plays 1.6 s, then the tutorial comes a second later.
    f.run.frames(150);
    // The banner and the pause after it add up to 2.6 s, or 156 frames, so the tutorial is still
    // absent at 150 and present at 165.
    EXPECT_EQ(f.tutorial(), nullptr);
    f.run.frames(15);
    game::Tutorial* t = f.tutorial();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->currentStage, Stage::TAP);
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_TRUE(f.panel(nullptr)->activeInHierarchy());
    EXPECT_TRUE(f.panel("Tap")->activeInHierarchy());
    EXPECT_EQ(f.run.engine.find("PauseButton"), nullptr);
    EXPECT_EQ(f.run.player().ActiveShields, 2);

    // The panel has been up for only a few frames here, less than the half second it must be shown
    // before it takes a tap.
    f.tap(0.4f);
    EXPECT_EQ(t->currentStage, Stage::TAP) << "too soon";
    // Game time stands still while a panel is up, so this half-second wait has to be measured in
    // real time.
    f.run.frames(30);
    f.tap(0.9f);
    EXPECT_EQ(t->currentStage, Stage::TAP) << "the top fifth is left to the pause button";
    // 0.79 is just below the limit of 0.8, so it shows where the reserved strip begins.
    f.tap(0.79f);
    EXPECT_EQ(t->currentStage, Stage::NONE);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_FALSE(f.panel("Tap")->activeSelf());
    EXPECT_TRUE(f.run.playing("Tutorial Step Complete"));

    // Two seconds are 120 frames. The accepted tap has already used a little of that, so 118 more
    // stay just short of the next page and another four go past it.
    f.run.frames(118);
    EXPECT_EQ(t->currentStage, Stage::NONE);
    f.run.frames(4);
    EXPECT_EQ(t->currentStage, Stage::INFORMATION1) << "two seconds later";
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_TRUE(f.panel("Information1")->activeInHierarchy());
    EXPECT_TRUE(
        f.panel(nullptr)->get<engine::AnimationPlayer>()->isPlaying("Information1 Animation"));
    f.tap(0.5f);
    EXPECT_EQ(t->currentStage, Stage::INFORMATION1) << "each page waits half a second";
    f.run.frames(30);
    // This height would have been refused on the first panel, where the top fifth is reserved.
    f.tap(0.95f);
    EXPECT_EQ(t->currentStage, Stage::NONE) << "pages take taps anywhere";
    EXPECT_FALSE(f.panel("Information1")->activeSelf());

    f.run.frames(122);
    ASSERT_EQ(t->currentStage, Stage::INFORMATION2);
    EXPECT_TRUE(
        f.panel(nullptr)->get<engine::AnimationPlayer>()->isPlaying("Information2 Animation"));
    f.run.frames(31);
    f.tap(0.5f);
    // Leaving the last page removes the component as well, so it is looked up again here instead
    // of going through the pointer t.
    EXPECT_EQ(f.tutorial(), nullptr);
    EXPECT_EQ(f.panel(nullptr), nullptr);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_NE(f.run.engine.find("PauseButton"), nullptr);
}

TEST(Tutorial, EndsWithTheRunAndNeverShowsOnOtherLevels) {
    FirstLevel f;
    f.run.frames(165);
    ASSERT_NE(f.tutorial(), nullptr);
    // The first panel is passed so that the run ends during the two-second gap, when a page is
    // waiting to appear and the time scale is back at 1.
    f.run.frames(31);
    f.tap(0.5f);
    ASSERT_EQ(f.tutorial()->currentStage, Stage::NONE);
    f.run.game().ended = true;
    f.run.frames(1);
    EXPECT_EQ(f.tutorial(), nullptr);
    EXPECT_EQ(f.panel(nullptr), nullptr);
    EXPECT_EQ(f.timeScale(), 1.0f);
    // 200 frames are well over the two seconds after which the waiting page would have come.
    f.run.frames(200);
    EXPECT_EQ(f.tutorial(), nullptr) << "its pending page died with it";

    GameRun second(2);
    second.engine.find("Spawner")->setActive(false);
    // 400 frames are more than 6 s, far beyond the 2.6 s after which the first level shows its
    // tutorial.
    second.frames(400);
    EXPECT_EQ(second.engine.find("Game")->get<game::Tutorial>(), nullptr);
    EXPECT_EQ(second.engine.time().timeScale, 1.0f);
}

// The object must exist and carry a label, as neither is checked here.
std::string text(engine::Object* o) {
    return o->get<engine::TextLabel>()->text();
}

// A player who has met the tutorial (earlier in this process, or by passing level 1) may skip
// it; a new player may not.
TEST(Tutorial, ARetryOrAPassedFirstLevelOffersASkip) {
    {
        // The inner block ends this run before the cases below build their own.
        FirstLevel f;
        f.run.frames(165);
        ASSERT_NE(f.tutorial(), nullptr);
        EXPECT_FALSE(f.panel("Skip")->activeSelf());
        // The retry, in the same game.
        f.run.game().ended = true;
        f.run.game().RestartButton();
        // The restarted level plays its banner again, so the wait is as long as at first, with
        // some frames to spare for the restart.
        f.run.frames(200);
        ASSERT_NE(f.tutorial(), nullptr);
        EXPECT_TRUE(f.panel("Skip")->activeInHierarchy());
    }
    struct Case {
        bool metBefore;
        int unlocked;
        bool back;
    };
    // The two cases cover both reasons for offering the skip, and each leaves in a different way:
    // one clicks the button, the other presses back.
    for (const Case& c : {Case{true, 1, false}, Case{false, 2, true}}) {
        FirstLevel f(c.metBefore);
        // The level is changed after the scene has started, so the tutorial has to read it when it
        // appears and not at load time.
        game::DataManager::instance->playerData.unlockedLevel = c.unlocked;
        f.run.frames(165);
        ASSERT_NE(f.tutorial(), nullptr);
        ASSERT_TRUE(f.panel("Skip")->activeInHierarchy());
        if (c.back)
            f.run.loop.pressBack();
        else
            f.panel("Skip")->get<engine::Button>()->click();
        f.run.frames(2);
        EXPECT_EQ(f.tutorial(), nullptr);
        EXPECT_EQ(f.panel(nullptr), nullptr);
        EXPECT_EQ(f.timeScale(), 1.0f);
        EXPECT_NE(f.run.engine.find("PauseButton"), nullptr);
    }
}

// The second page names the shields the car has when it shows, not the two it was given.
TEST(Tutorial, TheShieldsLineFollowsTheCar) {
    FirstLevel f;
    f.run.frames(165);
    game::Tutorial* t = f.tutorial();
    ASSERT_NE(t, nullptr);
    // The count goes down as well as up, so a line shown for an earlier value must be hidden
    // again. Three shields use the line for two, since min(3, 2) = 2.
    for (int shields : {1, 0, 2, 3}) {
        f.run.player().ActiveShields = shields;
        // Calling the stage directly shows the page again for each count without waiting through
        // the earlier panels.
        t->InformationStage2();
        for (int n = 0; n <= 2; ++n)
            EXPECT_EQ(f.panel("Information2/Card/Text")
                          ->find("Shields " + std::to_string(n))
                          ->activeInHierarchy(),
                      n == std::min(shields, 2))
                << shields << " shields, line " << n;
    }
}

// The panels name the control in the player's hands.
TEST(Tutorial, TheTextsNameTheDeviceInUse) {
    FirstLevel f;
    f.run.frames(165);
    ASSERT_NE(f.tutorial(), nullptr);
    // The hint is fetched once and read after each change of device, so its text has to be updated
    // in place while the panel is open.
    engine::Object* hint = f.panel("Tap/Hint");
    EXPECT_EQ(text(hint), "CLICK TO START");
    struct Case {
        engine::InputDevice device;
        const char* start;
    };
    for (const Case& c : {Case{engine::InputDevice::Touch, "TAP TO START"},
                          Case{engine::InputDevice::Pad, "PRESS A TO START"},
                          Case{engine::InputDevice::Keys, "PRESS SPACE TO START"}}) {
        f.run.loop.actWith(c.device);
        f.run.frames(1);
        EXPECT_EQ(text(hint), c.start);
    }
    // Space passes the panel it names.
    f.run.frames(30);
    // Keys was the last device set in the loop, so the hint on screen names Space at this point.
    f.run.loop.pressKey(engine::Key::Action);
    f.run.frames(2);
    EXPECT_EQ(f.tutorial()->currentStage, Stage::NONE);
    // The second page is opened directly, which skips the first page and the waits before it. The
    // device in use is still the keyboard.
    f.tutorial()->InformationStage2();
    f.run.frames(1);
    EXPECT_EQ(text(f.panel("Information2/Card/Text/Boost")),
              "Drive over boosters and fill the bar with gems, then press Space to boost.");
}

}  // namespace
