// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalGameServices.h"
#include "progress/DataManager.h"
#include "services/GPGSIds.h"
#include "services/GooglePlayServices.h"
#include "services/ServicesConfig.h"

using namespace engine;
using game::DataManager;
using game::GooglePlayServices;
using game::GPGSIds;

namespace {

// Checks the play-services wrapper against the engine's local game services, and in the last test
// against a recorder that notes unlocks in order. Menu starts a headless engine on a given data
// folder and loads one scene holding a data manager and the wrapper. A test then steps the loop
// past the sign-in, calls the wrapper and reads the result from the services or the log. The
// folder outlives the engine, so a second Menu on it sees what the first one left. The wrapper and
// the data manager are reached through static instances, so a test ends one Menu before it starts
// the next.
struct Menu {
    Engine engine;
    // Holds on to the engine, so it has to be declared after it: members are built in this order
    // and destroyed in reverse.
    HeadlessLoop loop{engine};
    Ref<GooglePlayServices> wrapper;

    explicit Menu(const TempDataDir& dir, bool signInAllowed = true) : engine(dir.config()) {
        // Written before the scene loads, so the wrapper finds the setting in place when it comes
        // to sign in.
        if (!signInAllowed) engine.settings().setInt(LocalGameServices::kSignInSetting, 0);
        engine.registerScene(1, "Menu", [this](engine::Scene& s) {
            s.create("Data").add<DataManager>();
            wrapper = s.create("GameController").add<GooglePlayServices>();
        });
        engine.loadSceneNow(1);
    }
    LocalGameServices& local() { return engine.service<LocalGameServices>(); }
    // Past the sign-in delay and the frame the platform answers in.
    void signIn() { loop.step(100, 1.0f / 60.0f); }
};

TEST(GooglePlayServices, SignsInOneAndAHalfSecondsAfterBecomingTheInstance) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        TempDataDir dir;
        LogCapture log;
        Menu m(dir, allowed);
        EXPECT_EQ(GooglePlayServices::instance.get(), m.wrapper.get());
        // A second wrapper in a scene that already has one. The count at the end shows that it
        // starts no sign-in of its own.
        m.engine.activeScene()->create("Later").add<GooglePlayServices>();
        // 88 frames are about 1.47 s, just short of the delay, so a wrapper that signs in too
        // early is caught here.
        m.loop.step(88, 1.0f / 60.0f);
        EXPECT_FALSE(log.has("Google play authenticated: True"));
        m.signIn();
        EXPECT_EQ(m.local().signedIn(), allowed);
        EXPECT_TRUE(log.has(allowed ? "Google play authenticated: True"
                                    : "Google play authenticated: False"));
        EXPECT_TRUE(log.has("User name: " + m.local().userName()));
        int signIns = 0;
        // The bool adds 0 or 1, so this counts the answers whichever way they went.
        for (const auto& line : log.info) signIns += line.starts_with("Google play authenticated");
        EXPECT_EQ(signIns, 1) << "the later wrapper does nothing";
    }
}

TEST(GooglePlayServices, ScoresAchievementsAndScreensReachTheLocalProfile) {
    TempDataDir dir;
    {
        Menu m(dir);
        m.signIn();
        m.wrapper->addScoreToLeaderboard(300);
        // Lower than the 300 before it, to show that a score is passed on even when it is no
        // record.
        m.wrapper->addScoreToLeaderboard(120);
        m.wrapper->addAchievement(GPGSIds::achievement_the_negotiator);
        // Stops one step short, so the achievement is still locked when this engine closes and the
        // last step is left to the next one.
        for (int i = 0; i < game::ServicesConfig::boostSteps - 1; ++i)
            m.wrapper->addIncrementalAchievement(GPGSIds::achievement_boost);
        m.wrapper->ShowAchievements();
        EXPECT_EQ(m.local().screen(), LocalGameServices::Screen::Achievements);
        m.wrapper->ShowLeaderboard();
        EXPECT_EQ(m.local().screen(), LocalGameServices::Screen::Leaderboard);
    }
    Menu m(dir);
    m.signIn();
    const auto& best = m.local().leaderboard().scores(GPGSIds::leaderboard_scores);
    ASSERT_EQ(best.size(), 2u) << "every run end is reported, record or not";
    EXPECT_EQ(best[0].score, 300);
    EXPECT_EQ(best[1].score, 120);
    const auto& achievements = m.local().achievements();
    EXPECT_TRUE(achievements.progress(GPGSIds::achievement_the_negotiator).unlocked);
    EXPECT_FALSE(achievements.progress(GPGSIds::achievement_boost).unlocked);
    // One step completes the count only if the earlier steps came back from the data folder.
    m.wrapper->addIncrementalAchievement(GPGSIds::achievement_boost);
    EXPECT_TRUE(achievements.progress(GPGSIds::achievement_boost).unlocked);
    EXPECT_EQ(m.local().catalogue().achievements.size(), 10u);
}

// Records the order of unlocks, which the local files do not keep.
class RecordingServices : public EngineService, public GameServices {
public:
    using EngineService::EngineService;
    void configure(const GameServicesCatalogue&) override {}
    void activate() override {}
    void signIn(Completion) override {}
    bool signedIn() const override { return true; }
    std::string userName() const override { return "test"; }
    void reportScore(std::int64_t, std::string_view, Completion) override {}
    void reportProgress(std::string_view id, double percent, Completion) override {
        // Checked on each report, so an unlock sent as partial progress fails the test even when
        // its id is right.
        EXPECT_EQ(percent, 100.0);
        // The id arrives as a view, so the recorder keeps its own copy of the text.
        unlocked.emplace_back(id);
    }
    void incrementAchievement(std::string_view, int, Completion) override {}
    void showLeaderboard() override {}
    void showAchievements() override {}
    std::vector<std::string> unlocked;
};

// The run's score clock: each point is checked against the saved highest score.
TEST(GooglePlayServices, NewBestScoresUnlockTheScoreAchievementsOnTheWay) {
    TempDataDir dir;
    Menu m(dir);
    auto& recorded = m.engine.service<RecordingServices>();
    // A reference into the data manager's record: the runs below set the old best through it and
    // see the wrapper's changes at once.
    int& record = DataManager::instance->playerData.HighestScore;
    // Plays one run against a given old record and returns a copy of the unlocks, so the next run
    // may clear the list.
    auto run = [&](int oldRecord, int finalScore) {
        recorded.unlocked.clear();
        record = oldRecord;
        // Goes up one point at a time, so no threshold is jumped over.
        for (int score = 1; score <= finalScore; ++score)
            GooglePlayServices::CheckScoreAchievements(score);
        EXPECT_EQ(record, std::max(oldRecord, finalScore));
        return recorded.unlocked;
    };
    using Ids = std::vector<std::string>;
    EXPECT_EQ(run(0, 1000), (Ids{std::string(GPGSIds::achievement_baby_steps),
                                 std::string(GPGSIds::achievement_getting_there),
                                 std::string(GPGSIds::achievement_turning_pro),
                                 std::string(GPGSIds::achievement_pro),
                                 std::string(GPGSIds::achievement_expert)}));
    EXPECT_EQ(run(1000, 1000), Ids{});
    // Scores up to 450 beat nothing, so only a threshold from 451 to 650 can unlock here.
    EXPECT_EQ(run(450, 650), Ids{std::string(GPGSIds::achievement_turning_pro)});
    // The last score equals the record, and a tie is not a new best.
    EXPECT_EQ(run(199, 199), Ids{});
    EXPECT_EQ(run(1000, 1400), Ids{}) << "nothing past 1000";

    record = 0;
    // The data manager sits on another object, so `record` stays valid after the wrapper is gone.
    m.engine.destroyImmediate(m.wrapper->object());
    LogCapture log;
    recorded.unlocked.clear();
    // One call with 400 against a record of 0: the record is raised, a single warning is logged
    // and nothing is reported.
    GooglePlayServices::CheckScoreAchievements(400);
    EXPECT_EQ(record, 400) << "the record rises without a wrapper";
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_TRUE(recorded.unlocked.empty());
}

}  // namespace
