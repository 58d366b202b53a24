// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "RunWorld.h"
#include "engine/ui/TextLabel.h"
#include "progress/Assists.h"

using runtest::RunWorld;

namespace {

// Plays runs with the speed and shield assists stored in the settings and checks the clocks, the
// shield count and the result screen. The function returned here writes the two choices, and
// assistedWorld hands it to RunWorld together with an optional change to the player's record.
// Tests then step frames or crash the car and read the state back, partly through the Game and
// AudioManager singletons, so a world must be alive while they are used.
std::function<void(engine::Settings&)> assisted(float speed, bool shield) {
    return [speed, shield](engine::Settings& s) { game::Assists{speed, shield}.store(s); };
}

RunWorld assistedWorld(float speed, bool shield,
                       std::function<void(game::PlayerData&)> prepare = {}) {
    return RunWorld(std::move(prepare), -1.0f, 1, assisted(speed, shield));
}

// Game seconds and music seconds over `frames` frames.
std::pair<double, double> clocks(RunWorld& w, int frames) {
    // The voice is fetched once, so both readings come from the same one; without a voice the
    // music counts as zero seconds.
    engine::AudioVoice* music = game::AudioManager::instance->musicVoice();
    const double game0 = w.time().time;
    const double music0 = music ? music->time() : 0.0;
    w.step(frames);
    return {w.time().time - game0, (music ? music->time() : 0.0) - music0};
}

TEST(AssistSpeed, SlowsTheRunsClockButNotTheMusic) {
    constexpr int kFrames = 60;
    const double real = kFrames * double{runtest::kDt};
    RunWorld w = assistedWorld(0.8f, false);
    // Stops the test here, since the pitch check below dereferences the voice.
    ASSERT_NE(game::AudioManager::instance->musicVoice(), nullptr);
    // At 0.8 the 60 frames are worth 48 frames of game time, while the music advances by all 60.
    auto [gameSeconds, musicSeconds] = clocks(w, kFrames);
    EXPECT_NEAR(gameSeconds, real * 0.8, 1e-4);
    EXPECT_NEAR(musicSeconds, real, 1e-3) << "the music plays at its own rate";
    EXPECT_FLOAT_EQ(game::AudioManager::instance->musicVoice()->pitch(), 1.0f);

    // A combo speeds the game and raises the pitch as it always did, on top of the assist.
    game::Player& p = w.player();
    p.combo = 4;
    // The fifth step of the combo is what changes the rates. Game time becomes 0.8 * 1.05 = 0.84
    // of real time, or 50.4 frames' worth in 60; the music follows its pitch alone and gains 66.
    p.IncreaseCombo();
    EXPECT_FLOAT_EQ(w.time().timeScale, 1.05f);
    EXPECT_FLOAT_EQ(w.pitch(), 1.1f);
    std::tie(gameSeconds, musicSeconds) = clocks(w, kFrames);
    EXPECT_NEAR(gameSeconds, real * 0.8 * 1.05, 1e-4);
    EXPECT_NEAR(musicSeconds, real * 1.1, 1e-3);
    p.ResetCombo();
    // The combo's factor and the assist's are kept apart: resetting the combo restores timeScale
    // and leaves clockRate at 0.8.
    EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(w.time().clockRate, 0.8f);
}

TEST(AssistSpeed, AChangeInTheRunTakesEffectAtOnceAndTheRunKeepsItsSlowest) {
    RunWorld w;
    EXPECT_FLOAT_EQ(w.time().clockRate, 1.0f);
    EXPECT_FALSE(w.game().assists.any());
    game::Assists{0.7f, true}.store(w.engine->settings());
    // Brings the running clock in line with the stored choice. The run's own record moves
    // differently: its speed drops to 0.7 here and stays there when the clock returns to 1.0.
    w.game().applyAssists();
    EXPECT_FLOAT_EQ(w.time().clockRate, 0.7f);
    game::Assists{1.0f, true}.store(w.engine->settings());
    w.game().applyAssists();
    EXPECT_FLOAT_EQ(w.time().clockRate, 1.0f);
    EXPECT_FLOAT_EQ(w.game().assists.speed, 0.7f) << "it was played at 70 %";
    EXPECT_FALSE(w.game().assists.shield) << "a shield chosen mid-run waits for the next";
}

TEST(AssistSpeed, TheMenuRunsAtFullSpeedAgain) {
    RunWorld w = assistedWorld(0.7f, false);
    EXPECT_FLOAT_EQ(w.time().clockRate, 0.7f);
    w.game().ReturnToMenuButton();
    w.step(120);
    // Proves that the run is gone before the clock is read; w.game() must not be used after this.
    // The clock belongs to the engine and outlives the run, so the assist's rate has to be undone
    // explicitly.
    ASSERT_FALSE(game::Game::instance);
    EXPECT_FLOAT_EQ(w.time().clockRate, 1.0f);
}

TEST(AssistShield, TheRunStartsWithOneWithinWhatTheCarHolds) {
    struct Case {
        bool assist, initialShield, doubleShield;
        int shields;
    };
    // The expected count is the assist's shield plus the initial one, capped at 1, or at 2 with
    // the double shield. With assist and initial both on, 1 + 1 gives 1 without the double shield
    // and 2 with it.
    for (const Case& c :
         {Case{false, false, false, 0}, Case{true, false, false, 1}, Case{false, true, false, 1},
          Case{true, true, false, 1}, Case{true, true, true, 2}, Case{true, false, true, 1}}) {
        SCOPED_TRACE(::testing::Message() << "assist " << c.assist << " initial " << c.initialShield
                                          << " double " << c.doubleShield);
        RunWorld w = assistedWorld(1.0f, c.assist, [&c](game::PlayerData& d) {
            d.InitialShield = c.initialShield;
            d.DoubleShield = c.doubleShield;
        });
        EXPECT_EQ(w.player().ActiveShields, c.shields);
        // The record tells what was chosen, even where the cap left no room for the extra shield.
        EXPECT_EQ(w.game().assists.shield, c.assist);
    }
    // The assist's shield protects like any other.
    RunWorld w = assistedWorld(1.0f, true);
    w.crash();
    EXPECT_FALSE(w.game().ended);
    EXPECT_EQ(w.player().ActiveShields, 0);
}

TEST(AssistResult, TheResultScreenNamesTheAssistsOfTheRun) {
    struct Case {
        float speed;
        bool shield;
        const char* shown;
    };
    for (const Case& c :
         {Case{1.0f, false, ""}, Case{0.8f, true, "ASSISTS: 80% SPEED, EXTRA SHIELD"},
          Case{0.9f, false, "ASSISTS: 90% SPEED"}, Case{1.0f, true, "ASSISTS: EXTRA SHIELD"}}) {
        SCOPED_TRACE(c.shown);
        RunWorld w = assistedWorld(c.speed, c.shield);
        // Takes away the assist's shield, which would absorb the crash and keep the run going. The
        // label still names it, because the text follows the run's record and not the shields
        // left.
        w.player().ActiveShields = 0;
        w.crash();
        w.step(3);
        engine::Object* label = w.find("Canvas")->find("LoseMenu/Panel/Assists");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->get<engine::TextLabel>()->text(), c.shown);
    }
}

}  // namespace
