/*
 * Claims prizes from a daily calendar and follows the payment into the player record, the sound
 * counter, the log and the running total kept in settings. The fixture builds a scene where two
 * separate listeners watch one calendar: one pays the gems, the other adds to the total. The tests
 * check memory and disk after a claim, then switch off the second listener to show that the two
 * work independently.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "music/AudioManager.h"
#include "platform/DailyRewards.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataFile.h"
#include "run/RunStats.h"
#include "services/DailyRewardsClaim.h"
#include "services/IntegrationDailyRewards.h"

using namespace engine;
using game::DataManager;
using game::IntegrationDailyRewards;

namespace {

// The player record, the audio service and a calendar whose first day pays 500 gems, with
// both claim listeners on it.
struct Claiming {
    TempDataDir dir;
    Engine engine{dir.config()};
    HeadlessLoop loop{engine};
    Ref<DailyRewards> calendar;
    Ref<IntegrationDailyRewards> integration;

    Claiming() {
        engine.service<game::RunStats>();
        // A total that is not zero shows that a claim adds to it: 1200 + 500 = 1700.
        engine.settings().setInt(IntegrationDailyRewards::kTotalKey, 1200);
        engine.registerScene(1, "Menu", [this](Scene& s) {
            s.create("Data").add<DataManager>();
            s.create("Audio").add<game::AudioManager>();
            Object& o = s.create("Calendar");
            auto& c = o.add<DailyRewards>();
            c.rewards = {{"gems", 500, {}}, {"gems", 20, {}}};
            o.add<game::DailyRewardsClaim>().calendar = &c;
            integration = &o.add<IntegrationDailyRewards>();
            integration->calendar = &c;
            calendar = &c;
        });
        engine.loadSceneNow(1);
        loop.step(2);
        // Set once the scene is running, because the data manager instance comes from that scene.
        // One claim of day 1 then gives 40 + 500 = 540.
        DataManager::instance->playerData.Gems = 40;
    }
    int gems() const { return DataManager::instance->playerData.Gems; }
    int total() { return engine.settings().getInt(IntegrationDailyRewards::kTotalKey); }
    int plays(const std::string& sound) { return engine.service<game::RunStats>().sounds[sound]; }
};

TEST(DailyRewardsClaim, PaysTheDayInGemsSavedAtOnceAndCountsTheTotal) {
    Claiming w;
    LogCapture log;
    w.calendar->ClaimPrize();
    EXPECT_EQ(w.gems(), 540);
    EXPECT_EQ(w.plays("Store Open"), 1);
    EXPECT_EQ(w.total(), 1700);
    EXPECT_TRUE(log.has("gems"));
    EXPECT_TRUE(log.has("500"));
    // A quit straight after the claim keeps the gems: the record on disk has them.
    auto saved = game::PlayerDataFile::load(DataManager::instance->savePath());
    ASSERT_EQ(saved.status, game::PlayerDataFile::Status::Loaded);
    EXPECT_EQ(saved.data.Gems, 540);
    // A fresh Settings object reads the file itself, so the total is proven to be on disk and not
    // just in the engine's memory.
    EXPECT_EQ(Settings(w.dir.path / "settings.json").getInt(IntegrationDailyRewards::kTotalKey),
              1700);
}

TEST(DailyRewardsClaim, TheTotalGrowsOnlyWhileItsListenerIsEnabled) {
    Claiming w;
    // The gems come from the other listener, so they are still paid while the total stays at 1200.
    w.integration->setEnabled(false);
    w.calendar->ClaimPrize();
    EXPECT_EQ(w.gems(), 540);
    EXPECT_EQ(w.total(), 1200);

    w.integration->setEnabled(true);
    // An old last-claim time makes a new claim possible once CheckRewards looks at it. Day 1 pays
    // again, 540 + 500 = 1040, where day 2 would have given 560. The total gains this claim alone,
    // 1200 + 500 = 1700; the one missed while disabled is not made up.
    w.engine.settings().setString(DailyRewards::kLastRewardTime,
                                  "2000-01-01T00:00:00.0000000+00:00");
    w.calendar->CheckRewards();
    w.calendar->ClaimPrize();
    EXPECT_EQ(w.gems(), 1040) << "a missed day restarts at day 1";
    EXPECT_EQ(w.total(), 1700);
}

}  // namespace
