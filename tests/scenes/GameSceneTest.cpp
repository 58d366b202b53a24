// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "platform/TempDataDir.h"
#include "run/Game.h"
#include "run/Player.h"
#include "scenes/SceneCatalog.h"

namespace {

// Loads scene 2 without a window, runs it for a while, then looks up by name, path and tag the
// objects it expects to find there.
TEST(GameScene, BuildsWithEveryNamedObjectAndRuns) {
    TempDataDir dir;
    engine::Engine engine(dir.config());
    game::registerScenes(engine);
    engine.loadSceneNow(2);
    engine::HeadlessLoop loop(engine);
    // 120 steps of 1/60 s make two seconds of game time, enough for the score to have left zero
    // below.
    loop.step(120, 1.0f / 60.0f);
    // Fatal checks, since the score is read through the instance next.
    ASSERT_TRUE(game::Game::instance);
    ASSERT_TRUE(game::Player::instance);
    EXPECT_GT(game::Game::instance->score, 0);
    // A missing name does not end the loop, so one run reports each one.
    for (const char* name :
         {"Player", "Canvas", "LevelText", "ComboText", "PowerupBar", "PauseButton",
          "BackgroundCanvas", "DustMotesEffect", "TriangleMotesEffect", "Environment", "Game"})
        EXPECT_NE(engine.find(name), nullptr) << name;
    engine::Object* canvas = engine.find("Canvas");
    // Paths start below the canvas, with a slash between parent and child.
    for (const char* path :
         {"LoseMenu/NextLevelButton", "LoseMenu/RestartButton", "LoseMenu/HomeButton",
          "LoseMenu/ShopButton", "LoseMenu/TripleGemsReward",
          "LevelSelector/Scroll View/Viewport/Content", "PauseMenu"})
        EXPECT_NE(canvas->find(path), nullptr) << path;
    EXPECT_NE(engine.findWithTag("Ground"), nullptr);
    EXPECT_EQ(engine.findWithTag("Ground")->layer(), 9);
}

}  // namespace
