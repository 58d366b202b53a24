// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Settings.h"
#include "engine/ui/TextLabel.h"
#include "frontend/Captions.h"
#include "run/RunWorld.h"

namespace {

using game::Captions;
using runtest::RunWorld;

TEST(Captions, OnByDefaultExactlyWhenTheEffectsAreMuted) {
    struct Case {
        float effects;
        int stored;  // -1: no choice stored
        bool on;
    };
    for (const Case& c : {Case{1.0f, -1, false}, Case{0.0f, -1, true}, Case{0.3f, -1, false},
                          Case{1.0f, 1, true}, Case{0.0f, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.effects << " " << c.stored);
        engine::Settings s;
        s.setFloat("EffectsVolume", c.effects);
        // Skipping the write keeps "no choice" apart from a stored 0, which would be an explicit
        // off.
        if (c.stored >= 0) s.setInt(Captions::kSetting, c.stored);
        EXPECT_EQ(Captions::enabled(s), c.on);
    }
}

// Stores an explicit choice, so the outcome does not hang on the effects volume the run starts
// with.
RunWorld captionedRun(bool on) {
    return RunWorld({}, -1.0f, 1, [on](engine::Settings& s) { s.setInt(Captions::kSetting, on); });
}

// An inactive plate reads as the empty string whatever its label still holds, so "" means that the
// player sees no caption.
std::string line(RunWorld& w) {
    engine::Object* text = w.find("Captions")->find("Plate/Text");
    return w.find("Captions")->find("Plate")->activeSelf() ? text->get<engine::TextLabel>()->text()
                                                           : std::string();
}

TEST(Captions, SpokenClipsAndTheRunsCuesShowAndLeaveAfterTwoSeconds) {
    RunWorld w = captionedRun(true);
    game::AudioManager& audio = *game::AudioManager::instance;
    audio.PlaySoundEffect("Lets Go");
    EXPECT_EQ(line(w), "\"Let's go!\"");
    audio.PlaySoundEffect("GemCollect");
    EXPECT_EQ(line(w), "\"Let's go!\"") << "a gem is no cue";
    w.player().IncreaseCombo();
    EXPECT_EQ(line(w), "[combo up]");

    game::Player& p = w.player();
    p.ActiveShields = 1;
    w.crash();
    EXPECT_EQ(line(w), Captions::kShieldLost);
    // One gem short of the boost, so the single EarnGem below reaches powerupGems and raises the
    // cue.
    p.currentGems = p.powerupGems - 1;
    p.EarnGem();
    EXPECT_EQ(line(w), Captions::kBoostReady);

    // Real seconds: it also leaves a paused run.
    w.game().Pause();
    // The two steps bracket the two-second life: still shown after about 1.9 s, gone after about
    // 2.1 s.
    w.loop->step(static_cast<int>(1.9 / runtest::kDt), runtest::kDt);
    EXPECT_EQ(line(w), Captions::kBoostReady);
    w.loop->step(static_cast<int>(0.2 / runtest::kDt), runtest::kDt);
    EXPECT_EQ(line(w), "");
}

TEST(Captions, TheMenusGreetingIsCaptionedWhenTheEffectsAreMuted) {
    TempDataDir dir;
    engine::Engine e(dir.config());
    // No caption choice is stored here, so the mute alone must switch captions on, and it has to
    // be in place before the menu loads and greets.
    e.settings().setFloat("EffectsVolume", 0.0f);
    game::registerScenes(e);
    e.loadSceneNow(1);
    engine::HeadlessLoop loop(e);
    loop.step(1);
    ASSERT_TRUE(Captions::instance);
    EXPECT_EQ(Captions::instance->shown(), "\"Ruvelta!\"");
}

// Tries both sources of captions, a spoken clip and a cue from the run, against a stored off.
TEST(Captions, SwitchedOffNothingShows) {
    RunWorld w = captionedRun(false);
    game::AudioManager::instance->PlaySoundEffect("Lets Go");
    w.player().ActiveShields = 1;
    w.crash();
    EXPECT_EQ(line(w), "");
}

}  // namespace
