// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "RunWorld.h"
#include "engine/ui/TextLabel.h"
#include "progress/LevelLoader.h"
#include "progress/LevelManager.h"
#include "progress/PlayerDataFile.h"
#include "run/DailyIntro.h"
#include "run/DailyRun.h"
#include "run/Game.h"

using runtest::RunWorld;

namespace {

constexpr const char* kDay = "2026-12-24";

std::vector<int> hits(const game::SavedList<int>& list) {
    return {list.begin(), list.end()};
}

// A record part-way through the levels, playing the day's challenge.
RunWorld dailyWorld(int unlocked) {
    return RunWorld([unlocked](game::PlayerData& d) {
        d.currentLevel = 2;
        d.unlockedLevel = unlocked;
        d.levelHits.push_back(0);
        d.levelHits.push_back(1);
        d.Gems = 5;
        game::DataManager::instance->engine().service<game::DailyRun>().challenge =
            game::DailyChallenge::forDate(kDay, 40);
    });
}

void scoreUpTo(RunWorld& w, int target) {
    w.game().score = target - 1;
    w.game().scoreTimer = 0.33f;
    w.step();
}

// Winning the day's level and crashing afterwards changes neither the current level, nor
// the unlocked one, nor the hits, in memory or in the file; the gems count as in any run.
TEST(DailyRun, TheChallengeLeavesTheLevelsProgressAlone) {
    const int level = game::DailyChallenge::forDate(kDay, 40)->level;
    // Unlocked up to the day's level: a normal run of it would unlock the next one.
    RunWorld w = dailyWorld(level);
    EXPECT_EQ(w.game().currentLevel.id, level);
    EXPECT_EQ(w.find("LevelText")->get<engine::TextLabel>()->text(),
              std::string("Daily ") + kDay + "  Level " + std::to_string(level));
    w.player().hits = 3;
    scoreUpTo(w, w.game().currentLevel.winningScore);
    w.player().collectedGems = 4;
    w.player().EarnGem();
    w.step(200);
    w.crash();
    w.step(5);
    EXPECT_FALSE(w.game().showNextLevelButton);
    const game::PlayerData& d = w.data();
    EXPECT_EQ(d.currentLevel, 2);
    EXPECT_EQ(d.unlockedLevel, level);
    EXPECT_EQ(hits(d.levelHits), (std::vector<int>{0, 1}));
    const auto saved = game::PlayerDataFile::load(w.dir.path / "playerData.dat");
    ASSERT_EQ(saved.status, game::PlayerDataFile::Status::Loaded);
    EXPECT_EQ(saved.data.currentLevel, 2);
    EXPECT_EQ(saved.data.unlockedLevel, level);
    EXPECT_EQ(hits(saved.data.levelHits), (std::vector<int>{0, 1}));
    EXPECT_EQ(saved.data.Gems, d.Gems);
    EXPECT_GT(saved.data.Gems, 5);
}

// The day's track is a built-in one, the same whatever the engine's seed and the player's
// own music.
TEST(DailyRun, TheDayPicksItsBuiltInTrack) {
    std::string first;
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        RunWorld w(
            [](game::PlayerData&) {
                game::DataManager::instance->engine().service<game::DailyRun>().challenge =
                    game::DailyChallenge::forDate(kDay, 40);
                // The player's own music is not the day's.
                game::AudioManager::instance->externalMusicList = {"/music/own.mp3"};
            },
            -1.0f, seed);
        const auto* track = game::AudioManager::instance->currentMusic.get();
        ASSERT_TRUE(track);
        EXPECT_NE(std::find_if(game::AudioManager::instance->musicList.begin(),
                               game::AudioManager::instance->musicList.end(),
                               [track](const auto& t) { return t.get() == track; }),
                  game::AudioManager::instance->musicList.end());
        if (first.empty()) first = track->name;
        EXPECT_EQ(track->name, first);
    }
}

}  // namespace

namespace {

// A level picked from the pause menu's level selector is a normal run of that level.
TEST(DailyRun, PickingALevelEndsTheChallenge) {
    RunWorld w = dailyWorld(5);
    engine::Object* content = w.find("Canvas")->find("LevelSelector/Scroll View/Viewport/Content");
    ASSERT_TRUE(content);
    w.find("Canvas")->find("LevelSelector")->setActive(true);
    w.step();
    content->get<game::LevelLoader>()->onButtonClick(3);
    EXPECT_FALSE(game::DailyRun::active(*w.engine));
    for (int i = 0; i < 600 && w.game().currentLevel.id != 3; ++i) w.step();
    EXPECT_EQ(w.game().currentLevel.id, 3);
}

// Started from the menu, the day opens on its card, then counts down with the run standing
// still; a start that asks for no card (a headless run) drives at once, and so does a retry.
TEST(DailyRun, TheDayOpensOnItsCardAndACountdownBeforeTheRun) {
    for (const bool fromMenu : {true, false}) {
        RunWorld w([fromMenu](game::PlayerData&) {
            auto& run = game::DataManager::instance->engine().service<game::DailyRun>();
            run.challenge = game::DailyChallenge::forDate(kDay, 40);
            run.introduce = fromMenu;
        });
        engine::Object& start = *w.find("Canvas")->find("DailyStart");
        auto& intro = *start.get<game::DailyIntro>();
        auto text = [&](const char* line) {
            return start.find(std::string("DailyIntro/Panel/") + line)
                ->get<engine::TextLabel>()
                ->text();
        };
        engine::Object& pause = *w.game().pauseButton;
        if (!fromMenu) {
            EXPECT_EQ(intro.phase(), game::DailyIntro::Phase::Off);
            EXPECT_FALSE(start.find("DailyIntro")->activeSelf());
            EXPECT_EQ(w.time().timeScale, 1.0f);
            continue;
        }
        ASSERT_EQ(intro.phase(), game::DailyIntro::Phase::Card);
        EXPECT_TRUE(start.find("DailyIntro")->activeInHierarchy());
        const int level = game::DailyChallenge::forDate(kDay, 40)->level;
        EXPECT_EQ(text("Level"), "LEVEL " + std::to_string(level));
        EXPECT_EQ(text("Date"), kDay);
        EXPECT_TRUE(text("Track").starts_with("Track: ")) << text("Track");
        EXPECT_TRUE(text("Next").starts_with("Next challenge in ")) << text("Next");
        w.step(120);
        EXPECT_EQ(intro.phase(), game::DailyIntro::Phase::Card) << "it waits for a press";
        EXPECT_EQ(w.time().timeScale, 0.0f);
        EXPECT_EQ(w.game().score, 0);
        EXPECT_FALSE(pause.activeSelf()) << "no pausing a run that stands still";

        w.loop->pressKey(engine::Key::Down);
        w.step();
        ASSERT_EQ(intro.phase(), game::DailyIntro::Phase::Countdown);
        EXPECT_FALSE(start.find("DailyIntro")->activeSelf());
        EXPECT_EQ(start.find("DailyCountdown")->get<engine::TextLabel>()->text(), "3");
        w.step(90);
        EXPECT_EQ(start.find("DailyCountdown")->get<engine::TextLabel>()->text(), "2");
        EXPECT_EQ(w.time().timeScale, 0.0f);
        w.step(100);
        EXPECT_EQ(intro.phase(), game::DailyIntro::Phase::Off);
        EXPECT_FALSE(start.find("DailyCountdown")->activeSelf());
        EXPECT_EQ(w.time().timeScale, 1.0f);
        EXPECT_TRUE(pause.activeSelf());
        EXPECT_FALSE(w.engine->service<game::DailyRun>().introduce) << "a retry starts at once";
    }
}

}  // namespace
