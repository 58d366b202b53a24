// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunPictures.h"

namespace {

using scene_test::brightness;
using scene_test::RunPictures;

TEST_F(RunPictures, RunInProgressBoostAndLoseMenu) {
    traffic();
    game::Player& p = *game::Player::instance;
    for (int i = 0; i < 40; ++i) p.EarnGem();
    for (int i = 0; i < 6; ++i) p.IncreaseCombo();
    p.rb->setPosition({-1.5f, 0.0f, 0.0f});
    const engine::Image run = shoot("run", 20);

    p.startRoutine(p.Boost(true));
    const engine::Image boost = shoot("boost", 110);

    // A won level: the stars light one after another and the next level is offered.
    game::Game::instance->currentLevel.winningScore = game::Game::instance->score;
    game::Game::instance->showNextLevelButton = true;
    p.End();
    const engine::Image lose = shoot("lose", 150);
    // The lose menu dims the road and covers the middle of the screen.
    EXPECT_LT(brightness(lose, 0.8f, 0.95f), brightness(run, 0.8f, 0.95f));
    EXPECT_NE(brightness(boost, 0.3f, 0.7f), brightness(run, 0.3f, 0.7f));
}

TEST_F(RunPictures, PauseMenuAndLevelSelector) {
    game::PlayerData& d = game::DataManager::instance->playerData;
    d.unlockedLevel = 6;
    for (int hits : {0, 3, 5, 1, 2}) d.levelHits.push_back(hits);
    game::Game::instance->Pause();
    const engine::Image paused = shoot("pause", 30);
    engine_->find("Canvas")->find("LevelSelector")->setActive(true);
    const engine::Image levels = shoot("levels", 30);
    EXPECT_NE(brightness(paused, 0.3f, 0.7f), brightness(levels, 0.3f, 0.7f));
}

}  // namespace
