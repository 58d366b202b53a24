// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalAdService.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataFile.h"
#include "services/AdManager.h"

using namespace engine;
using game::AdManager;
using game::DataManager;
using Result = AdService::ShowResult;

namespace {

// An ad service that is always ready and only records what it was asked to show.
class RecordingAds : public EngineService, public AdService {
public:
    using EngineService::EngineService;
    // Counts the calls so that a test can tell whether a second manager initialised the service
    // again.
    void initialize(std::string_view, bool testMode) override {
        ++initializations;
        this->testMode = testMode;
    }
    bool isReady(std::string_view) const override { return true; }
    // The finish handler is dropped, so no result ever comes back from this service; payouts are
    // tested with the house ads or by calling AdFinished directly.
    void show(std::string_view placement, FinishHandler) override { shown.emplace_back(placement); }
    int initializations = 0;
    bool testMode = false;
    std::vector<std::string> shown;
};

// Holds the rewarded ad's sequence the way the run's controller does.
class RunStandIn : public Behaviour {
    // Needs no behaviour of its own: it exists so that the sequence runs on an object other than
    // the manager and can be destroyed separately.
    ENGINE_COMPONENT(RunStandIn)
};

// A sixteenth of a second is exact in binary, so steps add up without rounding: 4 make 0.25 s and
// 16 make 1 s.
constexpr float kDt = 1.0f / 16.0f;

// The scene callback captures `this` and fills the three references on load, so the object must
// stay where it was built.
struct Scene0 {
    TempDataDir dir;
    Engine engine{dir.config()};
    HeadlessLoop loop{engine};
    Ref<AdManager> manager;
    Ref<RunStandIn> run;
    Ref<Object> offer;

    explicit Scene0(bool recording) {
        // Asking for the service creates it, and this has to happen before the scene brings in the
        // manager that will look for one.
        if (recording) engine.service<RecordingAds>();
        engine.registerScene(0, "Game", [this](engine::Scene& s) {
            Object& controller = s.create("GameController");
            controller.add<DataManager>();
            manager = controller.add<AdManager>();
            run = s.create("Game").add<RunStandIn>();
            offer = s.create("TripleGemsReward");
        });
        engine.loadSceneNow(0);
        // This first step counts towards the house ad's loading time in the tests below.
        loop.step(1, kDt);
    }
    RecordingAds& ads() { return engine.service<RecordingAds>(); }
    LocalAdService& houseAds() { return engine.service<LocalAdService>(); }
};

TEST(AdManager, BecomesTheInstanceAndInitialisesTheServiceInTestModeOnce) {
    Scene0 s(true);
    EXPECT_EQ(AdManager::instance.get(), s.manager.get());
    auto& second = s.engine.activeScene()->create("Second").add<AdManager>();
    s.loop.step(1, kDt);
    EXPECT_EQ(AdManager::instance.get(), s.manager.get()) << "a newcomer stays inert";
    EXPECT_NE(AdManager::instance.get(), &second);
    EXPECT_EQ(s.ads().initializations, 1);
    EXPECT_TRUE(s.ads().testMode);
}

// Which finished runs bring a regular ad: every third, or any of 1500 and more, after
// which the count starts again. Each comes only once the run's result has been shown.
TEST(AdManager, RegularAdsFollowEveryThirdRunOrAHighScore) {
    struct Case {
        std::vector<int> scores;
        std::vector<int> adsAfter;  // regular ads shown after each run, in total
    };
    for (const Case& c :
         {Case{{100, 100, 100}, {0, 0, 1}}, Case{{1500, 100, 100, 100}, {1, 1, 1, 2}},
          Case{{100, 1499, 1500, 100, 100, 2000}, {0, 0, 1, 1, 1, 2}},
          Case{{0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 2, 2}}}) {
        Scene0 s(true);
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "run " << i << " scoring " << c.scores[i]);
            const std::size_t before = s.ads().shown.size();
            AdManager::instance->FinishGame(c.scores[i]);
            s.loop.step(4, kDt);
            EXPECT_EQ(s.ads().shown.size(), before) << "not over the crash or the result";
            AdManager::instance->ResultShown();
            s.loop.step(1, kDt);
            EXPECT_EQ(s.ads().shown.size(), static_cast<std::size_t>(c.adsAfter[i]));
            AdManager::instance->ResultShown();
            s.loop.step(1, kDt);
            EXPECT_EQ(s.ads().shown.size(), static_cast<std::size_t>(c.adsAfter[i]))
                << "one ad per due run";
        }
        for (const auto& placement : s.ads().shown) EXPECT_EQ(placement, "video");
    }
}

TEST(AdManager, ARegularAdWaitsUntilTheHouseAdIsReady) {
    Scene0 s(false);
    s.manager->FinishGame(1500);
    s.manager->ResultShown();
    EXPECT_EQ(s.manager->gamesCounter, 0);
    EXPECT_FALSE(s.houseAds().showing());
    s.loop.step(13, kDt);  // 0.875 s
    EXPECT_FALSE(s.houseAds().showing());
    s.loop.step(6, kDt);  // past the 1 s it takes, within one look every 0.25 s
    EXPECT_TRUE(s.houseAds().showing());
    EXPECT_EQ(s.houseAds().placement(), "video");
}

// A player who watched the rewarded ad on this result is not shown a regular one straight
// after it; the due ad follows a later result.
TEST(AdManager, ADueRegularAdWaitsOutARewardedAdOnTheSameResult) {
    Scene0 s(true);
    s.manager->FinishGame(1500);
    s.run->startRoutine(s.manager->ShowRewarededAd(AdManager::RewardType::TripleGems));
    s.loop.step(1, kDt);
    s.manager->ResultShown();
    s.loop.step(4, kDt);
    EXPECT_EQ(s.ads().shown, (std::vector<std::string>{"rewardedVideo"}));
    EXPECT_TRUE(s.manager->regularAdDue());
    s.manager->FinishGame(10);
    s.manager->ResultShown();
    s.loop.step(1, kDt);
    EXPECT_EQ(s.ads().shown, (std::vector<std::string>{"rewardedVideo", "video"}));
}

// A house ad offers something the player can use, in turn: today's challenge, an upgrade
// not owned yet (the first missing one), the rewards calendar; with every upgrade owned the
// upgrade's turn goes to the calendar.
TEST(AdManager, HouseAdsOfferTheDaysChallengeAMissingUpgradeOrTheCalendar) {
    Scene0 s(false);
    DataManager::instance->playerData.InitialShield = true;
    std::vector<std::string> titles;
    for (int run = 0; run < 4; ++run) {
        s.manager->FinishGame(1500);
        s.manager->ResultShown();
        s.loop.step(20, kDt);
        ASSERT_TRUE(s.houseAds().showing()) << run;
        titles.push_back(s.houseAds().houseOffer().title);
        EXPECT_FALSE(s.houseAds().houseOffer().text.empty());
        s.loop.step(90, kDt);  // watched to its end
        if (run == 2) {
            game::PlayerData& d = DataManager::instance->playerData;
            d.DoubleShield = d.BoostDuration = d.PowerupCollection = d.BoostingCombo = true;
            d.GemsMultiplier = d.ComboProtector = d.Cannon = true;
        }
    }
    // The fifth ad would be the upgrade's turn again, with nothing left to buy.
    s.manager->FinishGame(1500);
    s.manager->ResultShown();
    s.loop.step(20, kDt);
    titles.push_back(s.houseAds().houseOffer().title);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"TODAY'S CHALLENGE", "UPGRADE: Double Shield",
                                        "DAILY REWARDS", "TODAY'S CHALLENGE", "DAILY REWARDS"}));
}

// Stand-in for the run the reward touches.
struct RunCounters {
    explicit RunCounters(int collected) : collected(collected) {}
    int collected;
    int sounds = 0;
    std::string gemsText;
    // The hooks point back into this object, so it must outlive any call to them. The gems are
    // handed over by pointer because the manager writes the tripled number back.
    AdManager::RewardHooks hooks() {
        return {[this] { ++sounds; }, [this] { return &collected; },
                [this](const std::string& t) { gemsText = t; }};
    }
};

// Reads the file on disk rather than the live record, which shows that the payout was saved.
int savedGems(const Scene0& s) {
    return game::PlayerDataFile::load(s.dir.path / "playerData.dat").data.Gems;
}

// The triple-gems reward through the house ad, watched to the end or closed early.
TEST(AdManager, AFinishedRewardedAdTriplesTheRunsGemsAndASkippedOnePaysNothing) {
    struct Case {
        int collected;
        bool closeEarly;
        int gemsAfter;
        int collectedAfter;
        int gemsBefore = 50;
    };
    constexpr int kTop = std::numeric_limits<int>::max();
    for (Case c : {Case{12, false, 50 + 24, 36}, Case{0, false, 50, 0}, Case{12, true, 50, 12},
                   Case{12, false, kTop, 36, kTop - 10}}) {
        SCOPED_TRACE(testing::Message()
                     << c.collected << (c.closeEarly ? " closed" : "") << " from " << c.gemsBefore);
        LogCapture log;
        Scene0 s(false);
        DataManager::instance->playerData.Gems = c.gemsBefore;
        RunCounters w(c.collected);
        s.manager->rewardHooks = w.hooks();
        s.run->startRoutine(s.manager->ShowRewarededAd(AdManager::RewardType::TripleGems));
        EXPECT_TRUE(s.offer->activeSelf()) << "the offer stays until the ad shows";
        s.loop.step(20, kDt);
        ASSERT_TRUE(s.houseAds().showing());
        EXPECT_EQ(s.houseAds().placement(), "rewardedVideo");
        EXPECT_FALSE(s.offer->activeSelf());
        if (c.closeEarly) {
            s.loop.step(40, kDt);
            EXPECT_TRUE(s.houseAds().close());
        }
        s.loop.step(90, kDt);
        EXPECT_FALSE(s.houseAds().showing());
        EXPECT_EQ(DataManager::instance->playerData.Gems, c.gemsAfter);
        EXPECT_EQ(w.collected, c.collectedAfter);
        EXPECT_EQ(log.has("Ad did not complete"), c.closeEarly);
        if (c.closeEarly)
            EXPECT_FALSE(std::filesystem::exists(s.dir.path / "playerData.dat")) << "no save";
        else
            EXPECT_EQ(savedGems(s), c.gemsAfter);
        EXPECT_EQ(w.sounds, c.closeEarly ? 0 : 1);
        EXPECT_EQ(w.gemsText, c.closeEarly ? "" : std::to_string(c.gemsAfter));
    }
}

TEST(AdManager, AFailedOrReviveAdOrOneOutlivingItsRunPaysNothing) {
    Scene0 s(false);
    DataManager::instance->playerData.Gems = 50;
    RunCounters w(12);
    s.manager->rewardHooks = w.hooks();
    // These calls skip the ad itself and hand results straight to the manager, so each refusal to
    // pay is tested alone.
    s.manager->AdFinished(Result::Failed);
    s.manager->currentReward = AdManager::RewardType::Revive;
    s.manager->AdFinished(Result::Finished);
    EXPECT_EQ(DataManager::instance->playerData.Gems, 50);
    EXPECT_EQ(w.collected, 12);

    s.manager->currentReward = AdManager::RewardType::TripleGems;
    // A null pointer stands for a run that is already gone: the manager logs one warning and pays
    // nothing, even though the ad finished.
    s.manager->rewardHooks.collectedGems = [] { return nullptr; };
    LogCapture log;
    s.manager->AdFinished(Result::Finished);
    EXPECT_EQ(DataManager::instance->playerData.Gems, 50);
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(w.sounds, 0);
}

TEST(AdManager, ASecondPressBeforeTheAdIsReadyPaysOnce) {
    Scene0 s(false);
    DataManager::instance->playerData.Gems = 50;
    RunCounters w(12);
    s.manager->rewardHooks = w.hooks();
    // Both sequences start before any step, so the two are waiting for the same ad.
    for (int press = 0; press < 2; ++press)
        s.run->startRoutine(s.manager->ShowRewarededAd(AdManager::RewardType::TripleGems));
    s.loop.step(20 + 90, kDt);  // ready, then shown to the end
    EXPECT_FALSE(s.houseAds().showing());
    // Another 7.5 s gives a queued second ad the time to show itself if there were one.
    s.loop.step(120, kDt);
    EXPECT_FALSE(s.houseAds().showing()) << "no second ad";
    EXPECT_EQ(DataManager::instance->playerData.Gems, 50 + 24);
    EXPECT_EQ(w.collected, 36);

    // A later offer (the next run) is served again.
    s.run->startRoutine(s.manager->ShowRewarededAd(AdManager::RewardType::TripleGems));
    // One step is enough here because the service has long been ready.
    s.loop.step(1, kDt);
    EXPECT_TRUE(s.houseAds().showing());
}

// The sequence belongs to the run: leaving the run ends it, and a manager that goes away
// while it waits leaves it nothing to touch.
TEST(AdManager, TheRewardedSequenceEndsWithItsHostOrTheManager) {
    for (bool destroyManager : {false, true}) {
        SCOPED_TRACE(destroyManager ? "manager destroyed" : "run destroyed");
        Scene0 s(false);
        s.run->startRoutine(s.manager->ShowRewarededAd(AdManager::RewardType::TripleGems));
        // Only 5 steps have passed in all, about 0.31 s, so the sequence is still waiting when its
        // host or manager is destroyed.
        s.loop.step(4, kDt);
        s.engine.destroy(destroyManager ? s.manager->object() : s.run->object());
        // Runs 2.5 s further, well past the moment the ad would have appeared, so its absence
        // means that the sequence ended.
        s.loop.step(40, kDt);
        EXPECT_FALSE(s.houseAds().showing());
        EXPECT_TRUE(s.offer->activeSelf());
        if (destroyManager) continue;
        // The next run's offer is not taken for the one that went away.
        Object& next = s.engine.activeScene()->create("Game");
        // Without this check, a pending request left behind by the destroyed run could block later
        // offers unnoticed.
        next.add<RunStandIn>().startRoutine(
            s.manager->ShowRewarededAd(AdManager::RewardType::TripleGems));
        s.loop.step(1, kDt);
        EXPECT_TRUE(s.houseAds().showing());
    }
}

}  // namespace
