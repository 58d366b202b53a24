// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "RunWorld.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "progress/LevelManager.h"
#include "progress/PlayerDataFile.h"
#include "run/StressReceiver.h"
#include "services/AdManager.h"
#include "support/AssertRecorder.h"

using runtest::RunWorld;

namespace {

int maxParticles(RunWorld& w, const char* name) {
    return w.find(name)->get<engine::ParticleSystem>()->maxParticles;
}

// Brings the score to one point short of `target`, with a point due in the next frame.
void scoreUpTo(RunWorld& w, int target) {
    // The last point goes through the game's own score clock, because progress and completion are
    // handled when a point is scored. Writing the target straight into the score would skip them.
    w.game().score = target - 1;
    w.game().scoreTimer = 0.33f;
    w.step();
}

TEST(Game, QualityDrivesEffectsPresetAndAmbientParticles) {
    struct Case {
        float quality;
        bool vignette, bloom;
        int preset, dust, triangles;
    };
    // Stored single-precision 0.4 and 0.6 lie just above the thresholds and count as above;
    // a stored value out of range reads as its end of the range.
    for (const Case& c : {Case{-1.0f, false, false, 1, 20, 4}, Case{0.4f, true, false, 2, 40, 8},
                          Case{0.6f, true, true, 3, 60, 12}, Case{1.0f, true, true, 5, 100, 20},
                          Case{1e30f, true, true, 5, 100, 20}}) {
        RunWorld w({}, c.quality);
        SCOPED_TRACE(c.quality);
        EXPECT_EQ(w.game().vignette->active, c.vignette);
        EXPECT_EQ(w.game().bloom->active, c.bloom);
        EXPECT_EQ(w.engine->service<engine::Renderer>().qualityLevel(), c.preset);
        EXPECT_EQ(maxParticles(w, "DustMotesEffect"), c.dust);
        EXPECT_EQ(maxParticles(w, "TriangleMotesEffect"), c.triangles);
        EXPECT_FLOAT_EQ(w.game().qualitySlider->value(),
                        c.quality < 0 ? 0.2f : std::min(c.quality, 1.0f));
    }
}

TEST(Game, PauseMenuSavesANewQualityAndAppliesItAtOnce) {
    RunWorld w;
    w.game().Pause();
    // Moving the slider is only the first half; the checks below come after the save button's
    // click. At 0.9 the dust count becomes 0.9 x 100 = 90.
    w.game().qualitySlider->setValue(0.9f);
    w.game().pauseMenu->find("Panel/SaveButton")->get<engine::Button>()->click();
    EXPECT_FLOAT_EQ(w.engine->settings().getFloat("Quality", 0.0f), 0.9f);
    EXPECT_TRUE(w.game().bloom->active);
    EXPECT_EQ(maxParticles(w, "DustMotesEffect"), 90);
    // A second Settings object reads the file itself, so this check cannot be satisfied by the
    // value the engine holds in memory.
    engine::Settings stored(w.dir.path / "settings.json");
    EXPECT_FLOAT_EQ(stored.getFloat("Quality", 0.0f), 0.9f) << "flushed at once";
}

TEST(Game, LevelStartAppliesTheSavedLevel) {
    RunWorld w([](game::PlayerData& d) { d.currentLevel = 7; });
    const auto& level = game::LevelManager::instance->getLevel(7);
    EXPECT_EQ(w.game().currentLevel.id, 7);
    EXPECT_EQ(w.game().colorAdjustments->colorFilter, level.levelColor);
    EXPECT_EQ(w.game().bloom->tint, level.bloomColor);
    EXPECT_EQ(w.game().environmentColor->color("_BaseColor"), level.environmentColor);
    EXPECT_EQ(w.find("LevelText")->get<engine::TextLabel>()->text(), "Level 7");
    EXPECT_FLOAT_EQ(w.game().progressSlider->maxValue(), static_cast<float>(level.winningScore));
    // The score that starts the random event is drawn at random, so only its range can be checked:
    // 100 to 1199, both ends included.
    EXPECT_GE(w.game().randomEventInitializingScore, 100);
    EXPECT_LE(w.game().randomEventInitializingScore, 1199);
}

TEST(Game, ScoreClockFollowsGameTimeOnePointPerFrameAtMost) {
    RunWorld w;
    // A winning score far out of reach keeps the completion sequence, which slows time to 0.75,
    // from disturbing the count.
    w.game().currentLevel.winningScore = 10'000;
    w.loop->runFor(3.3, runtest::kDt);
    // One point takes 0.33 s of game time, so 3.3 s bring 10. The tolerance of one covers a point
    // falling on either side of the last frame.
    EXPECT_NEAR(w.game().score, 10, 1);
    EXPECT_EQ(w.game().scoreText->text(), "Score: " + std::to_string(w.game().score));
    // Four times as fast at time scale 4...
    w.time().timeScale = 4.0f;
    int before = w.game().score;
    w.step(60);
    // Sixty frames are one real second, or 4 s of game time at this scale: 4 / 0.33 is about 12.
    EXPECT_NEAR(w.game().score - before, 12, 1);
    // ...but a frame of more than 0.33 s of game time still brings one point only.
    before = w.game().score;
    w.loop->step(10, 0.25f);
    EXPECT_EQ(w.game().score, before + 10);
    // Coarse frames keep the time left over from each point: 10 s in frames of 0.25 s.
    w.time().timeScale = 1.0f;
    // Zeroing the timer keeps any time left from the part above out of the count that follows.
    w.game().scoreTimer = 0.0f;
    before = w.game().score;
    w.loop->step(40, 0.25f);
    // 10 / 0.33 gives 30 whole points. A clock that dropped the remainder after each point would
    // need two frames of 0.25 s for every one and reach only 20.
    EXPECT_EQ(w.game().score, before + 30);
}

TEST(Game, ProgressMovesInStepsOfFourAndCompletionFiresOnTheExactScore) {
    RunWorld w;
    // Ten is not a multiple of four, so completion has to fire on a score at which the progress
    // bar does not move.
    w.game().currentLevel.winningScore = 10;
    scoreUpTo(w, 8);
    EXPECT_FLOAT_EQ(w.game().progressSlider->value(), 8.0f);
    scoreUpTo(w, 9);
    EXPECT_FLOAT_EQ(w.game().progressSlider->value(), 8.0f) << "9 is not a step of 4";
    EXPECT_FALSE(w.game().LevelCompletedText->activeSelf());
    scoreUpTo(w, 10);
    EXPECT_FLOAT_EQ(w.game().progressSlider->value(), 8.0f);
    EXPECT_TRUE(w.game().LevelCompletedText->activeSelf());
    EXPECT_EQ(w.data().unlockedLevel, 2);
    EXPECT_TRUE(w.game().showNextLevelButton);
    EXPECT_FLOAT_EQ(w.time().timeScale, 0.75f) << "slow motion";
}

TEST(Game, TheCompletionBannerShowsForThreeSecondsOfRealTime) {
    RunWorld w;
    scoreUpTo(w, w.game().currentLevel.winningScore);
    // Time is slowed to 0.75 from here, which tells the two clocks apart: a banner timed by three
    // seconds of game time would last 4 s of real time and still be up at the last check.
    const double start = w.time().realtimeSinceStartup;
    engine::Object& banner = *w.game().LevelCompletedText;
    for (double at : {0.2, 1.5, 2.5}) {
        while (w.time().realtimeSinceStartup - start < at) w.step();
        EXPECT_TRUE(banner.activeSelf()) << at << " s";
    }
    while (w.time().realtimeSinceStartup - start < 3.05) w.step();
    EXPECT_FALSE(banner.activeSelf());
}

TEST(Game, CompletionRecordsHitsAndUnlocksOnlyTheNextLevel) {
    // First completion of level 3 appends its hits; a replay of level 2 overwrites its entry
    // with a worse count and unlocks nothing.
    {
        RunWorld w([](game::PlayerData& d) {
            d.currentLevel = 3;
            d.unlockedLevel = 3;
            // Entries are stored by level number less one, so two of them stand for levels 1 and 2
            // and make the slot for level 3 the next one to append.
            d.levelHits.push_back(0);
            d.levelHits.push_back(0);
        });
        w.player().hits = 1;
        scoreUpTo(w, w.game().currentLevel.winningScore);
        EXPECT_EQ(w.data().unlockedLevel, 4);
        ASSERT_EQ(w.data().levelHits.size(), 3u);
        EXPECT_EQ(w.data().levelHits[2], 1);
    }

    RunWorld replay([](game::PlayerData& d) {
        d.currentLevel = 2;
        d.unlockedLevel = 4;
        d.levelHits.push_back(0);
        d.levelHits.push_back(0);
        d.levelHits.push_back(1);
    });
    // The hits are set before the score is completed, because completion is what records them.
    // Five replaces the 0 stored for level 2, so the entry holds the latest count, not the best.
    replay.player().hits = 5;
    scoreUpTo(replay, replay.game().currentLevel.winningScore);
    EXPECT_EQ(replay.data().unlockedLevel, 4);
    EXPECT_FALSE(replay.game().showNextLevelButton);
    ASSERT_EQ(replay.data().levelHits.size(), 3u);
    EXPECT_EQ(replay.data().levelHits[1], 5);
}

// A level played ahead of the levels below it (chosen on the command line) has no slot
// yet: nothing is recorded, so no lower level gains stars it never earned.
TEST(Game, ALevelCompletedAheadOfTheLevelsBelowItRecordsNoHits) {
    // Level 7 would need index 6, which neither an empty list nor one of two entries can append to
    // directly.
    for (int recorded : {0, 2}) {
        RunWorld ahead([recorded](game::PlayerData& d) {
            d.currentLevel = 7;
            for (int i = 0; i < recorded; ++i) d.levelHits.push_back(4);
        });
        // Zero hits differ from the stored fours, so a result written into a lower level's entry
        // would show in the loop below.
        ahead.player().hits = 0;
        scoreUpTo(ahead, ahead.game().currentLevel.winningScore);
        EXPECT_TRUE(ahead.game().LevelCompletedText->activeSelf());
        EXPECT_EQ(ahead.data().levelHits.size(), static_cast<std::size_t>(recorded));
        for (int hits : ahead.data().levelHits) EXPECT_EQ(hits, 4);
        EXPECT_EQ(ahead.data().unlockedLevel, 1) << "a locked level unlocks nothing";
    }
}

TEST(Game, CompletionOfTheLastLevelUnlocksBeyondItWithoutANextButton) {
    RunWorld w([](game::PlayerData& d) {
        d.currentLevel = 40;
        d.unlockedLevel = 40;
    });
    scoreUpTo(w, w.game().currentLevel.winningScore);
    // The unlocked level may therefore be one more than the number of the last level, and code
    // that uses it to look up a level has to allow for 41.
    EXPECT_EQ(w.data().unlockedLevel, 41);
    EXPECT_FALSE(w.game().showNextLevelButton);
}

TEST(Game, LevelOneEndsItselfAfterCompletionAndOnlyOnce) {
    {
        RunWorld w;
        scoreUpTo(w, w.game().currentLevel.winningScore);
        // The sequence waits 3 s of real time in slow motion, then the end follows 1 s later.
        w.loop->runFor(2.0, runtest::kDt);
        EXPECT_FALSE(w.game().ended);
        EXPECT_FLOAT_EQ(w.time().timeScale, 0.75f);
        // With the 2 s above this makes about 3.2 s of real time: past the 3 s sequence, short of
        // the end at 4 s. The next 1.1 s carry the run past that end.
        w.step(static_cast<int>(1.2f / runtest::kDt));
        EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f) << "slow motion ends with the sequence";
        w.loop->runFor(1.1, runtest::kDt);
        EXPECT_TRUE(w.game().ended);
        EXPECT_EQ(game::AdManager::instance->gamesCounter, 1);
    }

    // A crash during the sequence ends the run; the sequence's end call then does nothing.
    RunWorld crashed;
    scoreUpTo(crashed, crashed.game().currentLevel.winningScore);
    crashed.crash();
    EXPECT_TRUE(crashed.game().ended);
    // Six seconds outlast the whole sequence and the end call after it, so a second report would
    // have raised the counter to 2 by now.
    crashed.loop->runFor(6.0, runtest::kDt);
    EXPECT_EQ(game::AdManager::instance->gamesCounter, 1) << "one finished run, reported once";
}

TEST(Game, ResetWhilePausedSavesAndLoadsTheSceneAtTimeScaleOne) {
    RunWorld w;
    game::Game* first = &w.game();
    w.data().Gems = 77;
    first->Pause();
    EXPECT_FLOAT_EQ(w.time().timeScale, 0.0f);
    EXPECT_FALSE(first->pauseButton->activeSelf());
    EXPECT_TRUE(first->pauseMenu->activeSelf());
    first->RestartButton();
    // The scene change comes with a delay, even though the game was paused: after a quarter of a
    // second the old game is still there, and by about 0.35 s a new one has replaced it.
    w.step(static_cast<int>(0.25f / runtest::kDt));
    EXPECT_EQ(game::Game::instance.get(), first);
    w.step(static_cast<int>(0.1f / runtest::kDt) + 1);
    ASSERT_TRUE(game::Game::instance);
    // The old pointer serves only as an address to compare with from here on; the scene it
    // belonged to has been replaced.
    EXPECT_NE(game::Game::instance.get(), first);
    EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f);
    auto saved = game::PlayerDataFile::load(w.dir.path / "playerData.dat");
    EXPECT_EQ(saved.data.Gems, 77);
}

engine::Button& button(engine::Object* parent, const char* path) {
    engine::Object* o = parent ? parent->find(path) : nullptr;
    EXPECT_NE(o, nullptr) << path;
    return *o->get<engine::Button>();
}

// MENU on the pause menu and on the lose menu leave the run for scene 1 (a stand-in here).
TEST(Game, TheHomeButtonsLeaveTheRunForTheMenu) {
    for (bool fromPause : {true, false}) {
        SCOPED_TRACE(fromPause ? "pause menu" : "lose menu");
        RunWorld w;
        // An empty scene under index 1 is enough, since only the change of scene is checked.
        // Without a registered scene the way out would be refused, as the next test shows.
        w.engine->registerScene(1, "Menu", [](engine::Scene&) {});
        if (fromPause) {
            w.game().Pause();
            button(w.game().pauseMenu.get(), "Panel/Menu").click();
        } else {
            w.crash();
            w.loop->runFor(1.3, runtest::kDt);
            button(w.find("LoseMenu"), "HomeButton").click();
        }
        // This covers the same short delay before the scene change as on a restart.
        w.step(static_cast<int>(0.35f / runtest::kDt));
        ASSERT_NE(w.engine->activeScene(), nullptr);
        EXPECT_EQ(w.engine->activeScene()->index(), 1);
        EXPECT_FALSE(game::Game::instance);
        EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f);
    }
}

// A way out to a scene that is not registered is a programmer error reported at once, and
// the run is left exactly as it was: still paused, its music and pitch kept.
TEST(Game, AWayOutToAMissingSceneChangesNothing) {
    RunWorld w;
    game::AudioManager& audio = *game::AudioManager::instance;
    // The music has to be playing before the pause, or the last check would prove nothing, so
    // outstanding audio requests are completed first.
    w.engine->service<engine::AudioSystem>().waitForRequests();
    w.loop->runFor(0.5, runtest::kDt);
    ASSERT_TRUE(audio.isPlaying());
    audio.setPitch(1.1f);
    w.game().Pause();
    // The recorder must exist before the call it listens to; exactly one message is expected from
    // it.
    AssertRecorder heard;
    w.game().startRoutine(w.game().Reset(7));
    EXPECT_EQ(heard.messages.size(), 1u);
    // A full second of frames is longer than the delay of a normal way out, so a scene change that
    // was merely late would show.
    w.step(60);
    EXPECT_EQ(w.engine->activeScene()->index(), 2);
    EXPECT_FLOAT_EQ(w.time().timeScale, 0.0f);
    EXPECT_TRUE(w.game().pauseMenu->activeSelf());
    EXPECT_FLOAT_EQ(audio.getPitch(), 1.1f);
    w.game().Resume();
    w.step();
    EXPECT_TRUE(audio.isPlaying()) << "the music goes on";
}

TEST(Game, PauseAndResumeRestoreTheTimeScale) {
    RunWorld w;
    // A scale other than 1 shows that resuming puts back the value from before the pause instead
    // of a fixed 1.
    w.time().timeScale = 1.05f;
    w.game().Pause();
    const int score = w.game().score;
    w.step(60);
    EXPECT_EQ(w.game().score, score);
    w.game().Resume();
    EXPECT_FLOAT_EQ(w.time().timeScale, 1.05f);
    EXPECT_TRUE(w.game().pauseButton->activeSelf());
    EXPECT_FALSE(w.game().pauseMenu->activeSelf());
}

TEST(Game, NextLevelButtonAdvancesUpToTheLastLevel) {
    for (int level : {5, 40}) {
        RunWorld w([level](game::PlayerData& d) { d.currentLevel = level; });
        w.game().NextLevelButton();
        w.step(30);
        // Level 5 leads to 6, while level 40 has none after it and is loaded again.
        EXPECT_EQ(w.game().currentLevel.id, level == 40 ? 40 : level + 1);
    }
}

TEST(Game, CameraRollEventTiltsTwentyFiveDegreesAndSnapsBack) {
    RunWorld w;
    w.game().currentLevel.winningScore = 10'000;
    auto* shake = w.game().camera->object().get<game::StressReceiver>();
    // The camera's shake starts from zero, so the value checked below comes from the event alone:
    // 0.5 added, less one frame of decay at one per second.
    shake->_trauma = 0.0f;
    w.quiet();
    // The event is set to start at the very next point, which the full score timer brings in the
    // following frame.
    w.game().randomEventInitializingScore = w.game().score + 1;
    w.game().scoreTimer = 0.33f;
    w.step();
    EXPECT_TRUE(w.game().loopingEventActive);
    EXPECT_TRUE(w.played("EventBegin"));
    EXPECT_NEAR(shake->_trauma, 0.5f - runtest::kDt, 1e-4f);
    float mostRoll = 0.0f;
    int frames = 0;
    // The frame limit keeps the loop from running for ever if the event does not end. The expected
    // 25 s take 1500 frames, well under it.
    while (w.game().loopingEventActive && frames++ < 4000) {
        w.step();
        float roll = w.game().camera->object().eulerAngles().z;
        // Angles are read back between 0 and 360, so a tilt of -10 degrees arrives as 350 and has
        // to be folded back before sizes are compared.
        if (roll > 180.0f) roll -= 360.0f;
        mostRoll = std::max(mostRoll, std::abs(roll));
    }
    EXPECT_FALSE(w.game().loopingEventActive);
    EXPECT_NEAR(frames * runtest::kDt, 25.0f, 0.2f) << "one degree per second of game time";
    EXPECT_GT(mostRoll, 24.5f);
    float roll = w.game().camera->object().eulerAngles().z;
    if (roll > 180.0f) roll -= 360.0f;
    EXPECT_LT(std::abs(roll), 0.1f) << "only the last frame's overshoot is left";
}

TEST(Game, ReducedMotionKeepsTheCameraLevelThroughTheRollEvent) {
    auto roll = [](RunWorld& w) {
        float z = w.game().camera->object().eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    };
    // Switched on before the event, and halfway through it.
    for (int switchAfter : {0, 600}) {
        RunWorld w;
        w.game().currentLevel.winningScore = 10'000;
        w.quiet();
        if (switchAfter == 0) w.engine->settings().setInt("ReducedMotion", 1);
        w.game().randomEventInitializingScore = w.game().score + 1;
        w.game().scoreTimer = 0.33f;
        w.step();
        EXPECT_TRUE(w.played("EventBegin"));
        w.step(switchAfter);
        if (switchAfter > 0) {
            ASSERT_GT(std::abs(roll(w)), 5.0f);
            w.engine->settings().setInt("ReducedMotion", 1);
        }
        // One frame is enough to end the event and level the camera, so the setting is honoured
        // while the run is going on. The 60 frames after it show that the roll does not start
        // again.
        w.step();
        EXPECT_FALSE(w.game().loopingEventActive) << switchAfter;
        EXPECT_LT(std::abs(roll(w)), 1e-3f) << switchAfter;
        w.step(60);
        EXPECT_LT(std::abs(roll(w)), 1e-3f) << switchAfter;
    }
}

TEST(Game, CameraRigFollowsTheCarAtAFifthPerStep) {
    RunWorld w;
    const glm::vec3 offset = w.game().cameraOffset;
    w.player().rb->setPosition({3.0f, 0.0f, 0.0f});
    w.step(60);
    // With a fifth of the remaining distance closed at each step, 60 steps leave 3 x 0.8^60, a few
    // millionths of a unit, so the tolerance is ample.
    EXPECT_NEAR(w.game().cameraHolder->position().x, 3.0f + offset.x, 0.01f);
}

}  // namespace
