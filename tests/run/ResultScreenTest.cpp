// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "RunWorld.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "platform/local/LocalAdService.h"
#include "progress/LevelManager.h"
#include "run/ResultScreen.h"
#include "services/AdManager.h"

using runtest::RunWorld;

namespace {

engine::Object* loseMenu(RunWorld& w) {
    return w.find("Canvas")->find("LoseMenu");
}

bool shown(RunWorld& w, const char* button) {
    engine::Object* o = loseMenu(w)->find(button);
    return o && o->activeSelf();
}

int finalScore(RunWorld& w) {
    return std::stoi(w.find("FinalScore")->get<engine::TextLabel>()->text());
}

// Steps until the result's buttons show; the frames it took, or -1.
int stepUntilButtons(RunWorld& w, int limit = 600) {
    for (int frame = 0; frame < limit; ++frame) {
        if (shown(w, "RestartButton")) return frame;
        w.step();
    }
    return -1;
}

engine::FocusScope& focus(RunWorld& w) {
    return *loseMenu(w)->get<engine::FocusScope>();
}

TEST(ResultScreen, CountsUpCelebratesTheBestThenShowsTheButtonsThenTheFocus) {
    RunWorld w([](game::PlayerData& d) { d.HighestScore = 350; });
    w.game().currentLevel.winningScore = 10'000;
    w.game().score = 401;
    w.data().HighestScore = 401;
    w.crash();
    engine::Object* stamp = loseMenu(w)->find("Panel/NewBest");
    // The buttons' usual moment (1.2 s of game time) comes while the count is still on.
    w.step(static_cast<int>(1.2 / 0.75 / runtest::kDt) + 2);
    EXPECT_LT(finalScore(w), 401);
    EXPECT_FALSE(shown(w, "RestartButton"));
    EXPECT_TRUE(stamp->activeSelf()) << "the count has passed the old best of 350";
    ASSERT_GE(stepUntilButtons(w), 0);
    EXPECT_EQ(finalScore(w), 401);
    EXPECT_TRUE(shown(w, "HomeButton"));
    EXPECT_TRUE(shown(w, "ShopButton"));
    EXPECT_FALSE(shown(w, "NextLevelButton")) << "level 2 is not open";
    EXPECT_FALSE(shown(w, "TripleGemsReward")) << "the run earned no gems";
    // Retry alone fills the first row; the ad's row closes up under it.
    auto rect = [&](const char* name) {
        return loseMenu(w)->find(name)->get<engine::RectTransform>();
    };
    EXPECT_FLOAT_EQ(rect("RestartButton")->sizeDelta().x, 700.0f);
    EXPECT_FLOAT_EQ(rect("HomeButton")->anchoredPosition().y,
                    rect("RestartButton")->anchoredPosition().y - 165.0f);

    // No key works the buttons until the focus arrives; then Space still does not.
    EXPECT_FALSE(focus(w).enabled());
    w.loop->pressKey(engine::Key::Enter);
    w.step();
    w.step(40);
    EXPECT_TRUE(focus(w).enabled());
    w.loop->pressKey(engine::Key::Action);
    w.step(40);
    EXPECT_FALSE(w.played("Button Click"));
    const game::Game* before = &w.game();
    w.loop->pressKey(engine::Key::Enter);
    w.step(40);
    EXPECT_NE(game::Game::instance.get(), before) << "Enter retried the level";
}

TEST(ResultScreen, NoNewBestBelowTheOldOne) {
    RunWorld w([](game::PlayerData& d) { d.HighestScore = 500; });
    w.game().score = 120;
    w.crash();
    ASSERT_GE(stepUntilButtons(w), 0);
    EXPECT_FALSE(loseMenu(w)->find("Panel/NewBest")->activeSelf());
}

// Retry always; next level whenever the level after this one exists and is open.
TEST(ResultScreen, NextLevelShowsWheneverTheNextLevelIsOpen) {
    struct Case {
        int level;
        int unlocked;
        bool unlockedByThisRun;
        bool next;
    };
    for (const Case& c :
         {Case{1, 1, false, false}, Case{1, 2, false, true}, Case{3, 7, false, true},
          Case{5, 6, true, true}, Case{40, 41, false, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", open up to " << c.unlocked);
        RunWorld w([&](game::PlayerData& d) { d.unlockedLevel = c.unlocked; });
        w.game().currentLevel = game::LevelManager::instance->getLevel(c.level);
        w.game().showNextLevelButton = c.unlockedByThisRun;
        w.game().score = 30;
        w.player().EarnGem();
        w.crash();
        ASSERT_GE(stepUntilButtons(w), 0);
        EXPECT_EQ(shown(w, "NextLevelButton"), c.next);
        EXPECT_TRUE(shown(w, "TripleGemsReward"));
    }
}

TEST(ResultScreen, APressFinishesTheCountAtOnceButSpaceDoesNot) {
    RunWorld w;
    w.game().score = 1200;
    w.crash();
    w.step(3);
    w.loop->pressKey(engine::Key::Action);
    w.step();
    EXPECT_LT(finalScore(w), 1200);
    w.loop->hold({300.0f, 300.0f});
    w.step();
    w.loop->release();
    EXPECT_EQ(finalScore(w), 1200);
    // The buttons still keep their moment, 1.2 s of game time after the crash.
    w.step(60);
    EXPECT_FALSE(shown(w, "RestartButton"));
    w.step(40);
    EXPECT_TRUE(shown(w, "RestartButton"));
}

// Every third run brings a regular ad; it waits for the result to have been shown.
TEST(ResultScreen, ADueRegularAdWaitsForTheShownResult) {
    RunWorld w;
    game::AdManager::instance->gamesCounter = game::AdManager::kRunsPerAd - 1;
    w.game().score = 90;
    w.crash();
    auto& ads = w.engine->service<engine::LocalAdService>();
    const int buttons = stepUntilButtons(w);
    ASSERT_GE(buttons, 0);
    EXPECT_FALSE(ads.showing()) << "not over the crash or the count";
    w.step(80);
    EXPECT_FALSE(ads.showing()) << "not at once over the buttons";
    w.step(40);
    EXPECT_TRUE(ads.showing());
    EXPECT_EQ(ads.placement(), "video");
}

// Each star the result shows sounds as it lands, the top (third) one its own way.
TEST(ResultScreen, StarsSoundAsTheyLand) {
    struct Case {
        int hits;
        bool top;
    };
    for (const Case& c : {Case{0, true}, Case{3, false}}) {
        SCOPED_TRACE(testing::Message() << c.hits << " hits");
        RunWorld w;
        w.game().currentLevel.winningScore = 20;
        w.game().score = 20;
        w.player().hits = c.hits;
        w.crash();
        w.quiet();
        bool star = false, top = false;
        for (int frame = 0; frame < 150; ++frame) {
            w.step();
            star = star || w.played("Powerup Pickup");
            top = top || w.played("Resume");
        }
        EXPECT_TRUE(star);
        EXPECT_EQ(top, c.top);
    }
}

}  // namespace
