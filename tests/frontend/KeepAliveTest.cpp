// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "frontend/KeepAlive.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalAdService.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "progress/PlayerDataFile.h"
#include "run/RunWorld.h"
#include "services/AdManager.h"
#include "services/GooglePlayServices.h"

using game::AdManager;
using game::DataManager;
using game::GooglePlayServices;
using game::LevelManager;

namespace {

// Counts the wake-ups of the managers it sits beside.
class WakeCounter : public engine::Behaviour {
    ENGINE_COMPONENT(WakeCounter)
public:
    int* wakes = nullptr;
    void awake() override { ++*wakes; }
};

int linesStartingWith(const LogCapture& log, std::string_view start) {
    int n = 0;
    for (const auto& line : log.info) n += line.starts_with(start);
    return n;
}

// Two scenes that each build a manager object: the first one built survives every later
// load, and the copies the later loads build go before their managers wake.
TEST(KeepAlive, TheFirstManagerObjectOutlivesSceneChangesAndLaterCopiesGo) {
    TempDataDir dir;
    engine::Engine e(dir.config());
    engine::HeadlessLoop loop(e);
    int wakes = 0;
    auto build = [&wakes](engine::Scene& s) {
        engine::Object& controller = s.create("GameController");
        controller.setTag("GameController");
        controller.add<game::KeepAlive>();
        controller.add<DataManager>();
        controller.add<WakeCounter>().wakes = &wakes;
    };
    e.registerScene(1, "Menu", build);
    e.registerScene(2, "Game", build);
    e.loadSceneNow(1);
    loop.step(1);
    engine::Object* first = e.findWithTag("GameController");
    ASSERT_NE(first, nullptr);
    DataManager* data = DataManager::instance.get();
    ASSERT_EQ(&data->object(), first);
    // Written behind the store's back: a store that read the file again would see it.
    game::PlayerData changed;
    changed.Gems = 9;
    ASSERT_TRUE(game::PlayerDataFile::save(data->savePath(), changed));

    for (int scene : {2, 2, 1}) {
        SCOPED_TRACE(scene);
        e.loadScene(scene);
        loop.step(2);
        EXPECT_EQ(e.activeScene()->index(), scene);
        EXPECT_EQ(e.findAllWithTag("GameController"), std::vector<engine::Object*>{first});
        EXPECT_EQ(DataManager::instance.get(), data);
        EXPECT_EQ(data->playerData.Gems, 0) << "the save is read once";
        EXPECT_EQ(wakes, 1) << "a later copy's managers never wake";
    }
}

// Three runs of the real game scene joined by Retry share one set of managers: one read of
// the save, one sign-in, and the run count that brings a regular ad after the third.
TEST(KeepAlive, ThreeRunsJoinedByRetryShareOneSetOfManagers) {
    LogCapture log;
    runtest::RunWorld w([](game::PlayerData& d) { d.currentLevel = 5; });
    auto& houseAds = w.engine->service<engine::LocalAdService>();
    const AdManager* ads = AdManager::instance.get();
    const DataManager* data = DataManager::instance.get();
    const GooglePlayServices* services = GooglePlayServices::instance.get();
    const LevelManager* levels = LevelManager::instance.get();
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        // Each run outlasts the sign-in delay, so that a fresh set would sign in again.
        w.step(100);
        w.crash();
        ASSERT_TRUE(w.game().ended);
        // The lose menu's buttons come 1.2 s of slow-motion game time after the crash.
        w.step(120);
        EXPECT_EQ(AdManager::instance->gamesCounter, run % 3);
        if (run == 3) break;
        EXPECT_EQ(houseAds.adNumber(), 0u);
        const game::Game* ending = &w.game();
        engine::Object* retry = w.find("LoseMenu")->find("RestartButton");
        ASSERT_TRUE(retry && retry->activeInHierarchy());
        retry->get<engine::Button>()->click();
        w.step(25);
        ASSERT_TRUE(game::Game::instance);
        EXPECT_NE(&w.game(), ending);
        EXPECT_EQ(w.game().currentLevel.id, 5);
    }
    for (int i = 0; i < 120 && !houseAds.showing(); ++i) w.step();
    EXPECT_TRUE(houseAds.showing());
    EXPECT_EQ(houseAds.placement(), "video");
    EXPECT_EQ(houseAds.adNumber(), 1u);

    EXPECT_EQ(AdManager::instance.get(), ads);
    EXPECT_EQ(DataManager::instance.get(), data);
    EXPECT_EQ(GooglePlayServices::instance.get(), services);
    EXPECT_EQ(LevelManager::instance.get(), levels);
    EXPECT_EQ(w.engine->findAllWithTag("GameController").size(), 1u);
    EXPECT_EQ(linesStartingWith(log, "DataManager: no save at"), 1);
    EXPECT_EQ(linesStartingWith(log, "Google play authenticated"), 1);
}

}  // namespace
