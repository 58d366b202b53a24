// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "platform/DailyRewardsScreen.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalGameServices.h"
#include "progress/DataManager.h"
#include "scenes/RunPictures.h"
#include "scenes/SceneCatalog.h"
#include "services/GPGSIds.h"

namespace {

// Renders the splash and the menu at the moments worth looking at and writes them to /tmp
// (or to $RUVELTA_PICTURES): the quality question, the loading spinner, the menu, the
// camera's flight, the level selector and the quit question.
using MenuPictures = scene_test::ScreenPictures;

using scene_test::brightness;

TEST_F(MenuPictures, SplashQuestionAndLoading) {
    engine_->loadSceneNow(game::kSplashScene);
    const engine::Image question = shoot("splash-question", 70);
    at("Splash/Quality Question/Panel/SMOOTH").get<engine::Button>()->click();
    const engine::Image loading = shoot("splash-loading", 1);
    // The opaque panel hides the name that the loading frame shows.
    EXPECT_NE(brightness(question, 0.3f, 0.36f), brightness(loading, 0.3f, 0.36f));
}

TEST_F(MenuPictures, MenuFlightLevelSelectorAndQuitQuestion) {
    engine_->settings().setFloat("Quality", 1.0f);
    engine_->loadSceneNow(game::kMenuScene);
    game::PlayerData& d = game::DataManager::instance->playerData;
    d.unlockedLevel = 6;
    d.Gems = 1240;
    for (int hits : {0, 3, 5, 1, 2}) d.levelHits.push_back(hits);
    const engine::Image menu = shoot("menu", 30);

    at("Main/Play Button").get<engine::Button>()->click();
    const engine::Image flight = shoot("menu-flight", 60);
    // The camera has left its place behind the car.
    EXPECT_NE(brightness(menu, 0.45f, 0.6f), brightness(flight, 0.45f, 0.6f));
    const engine::Image levels = shoot("menu-levels", 90);
    at("LevelSelector/Scroll View/Viewport/Content").child(8).get<engine::Button>()->click();
    shoot("menu-levels-locked", 5);

    at("LevelSelector/CloseButton").get<engine::Button>()->click();
    const engine::Image back = shoot("menu-back", 120);
    EXPECT_NEAR(brightness(back, 0.45f, 0.6f), brightness(menu, 0.45f, 0.6f), 8.0f)
        << "the camera is home again";
    at("Quit Question").setActive(true);
    shoot("menu-quit", 10);
    at("Quit Question").setActive(false);
    at("ReviewReminder").setActive(true);
    shoot("menu-review", 10);
}

TEST_F(MenuPictures, GameServicesScreensAndTheRewardsCalendarCoverTheMenu) {
    engine_->loadSceneNow(game::kMenuScene);
    // Signed in a moment after the menu wakes.
    shoot("menu-rewards-closed", 120);
    at("Main/Achievements Button").get<engine::Button>()->click();
    shoot("menu-achievements", 60);
    at("Main/Leaderboard Button").get<engine::Button>()->click();
    shoot("menu-leaderboard", 10);
    auto& services = engine_->service<engine::LocalGameServices>();
    services.closeScreen();
    at("Main/Rewards Button").get<engine::Button>()->click();
    shoot("menu-rewards", 30);
    engine_->find("Canvas")->find(engine::DailyRewardsScreen::kName)->setActive(false);
    // An unlock shows its notice over the menu, sliding in and resting at the top.
    services.reportProgress(game::GPGSIds::achievement_baby_steps, 100.0, {});
    shoot("menu-toast-sliding", 8);
    shoot("menu-toast", 40);
}

}  // namespace
