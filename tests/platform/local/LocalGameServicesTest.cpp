// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "platform/GameServices.h"
#include "platform/PlayerName.h"
#include "platform/TempDataDir.h"
#include "platform/local/AchievementToast.h"
#include "platform/local/LocalGameServices.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Drives the local game services through sign-in, scores, achievements and unlock notices, and
// checks both the live state and the JSON files left in a temporary data folder. Most tests build
// a Profile, which signs in and runs one frame, then report through its services; a second Profile
// on the same folder stands for a restart. The catalogue shared by those profiles has one
// achievement without steps, unlocked by reporting 100 percent, and one that unlocks at its third
// step.
GameServicesCatalogue catalogue() {
    return {"board", "Scores", {{"once", "Once", "", 0}, {"steps", "Steps", "", 3}}};
}

// A local profile signed in (or refused) the way the game does it.
struct Profile {
    // Declared first because the loop and the services refer to it, and so destroyed last.
    Engine engine;
    HeadlessLoop loop{engine};
    LocalGameServices& services = engine.service<LocalGameServices>();
    int signIns = 0;
    bool signedIn = false;

    explicit Profile(const TempDataDir& dir, bool signInAllowed = true) : engine(dir.config()) {
        // Has to be set before signIn() below, which is what it refuses.
        if (!signInAllowed) engine.settings().setInt(LocalGameServices::kSignInSetting, 0);
        services.configure(catalogue());
        services.activate();
        services.signIn([this](bool ok) {
            ++signIns;
            signedIn = ok;
        });
        // The sign-in answer comes in a later frame, refused or not; without this step signIns
        // would still be 0 and the profile not yet signed in.
        loop.step(1);
    }
};

nlohmann::json readJson(const fs::path& file) {
    // The file must exist: the optional is dereferenced unchecked, and text that is not JSON
    // throws.
    return nlohmann::json::parse(*files::readText(file));
}

TEST(LocalGameServices, SignsInAsTheSystemUserInALaterFrame) {
    TempDataDir dir;
    Engine engine(dir.config());
    HeadlessLoop loop(engine);
    GameServices& services = GameServices::of(engine);
    EXPECT_NE(dynamic_cast<LocalGameServices*>(&services), nullptr);
    services.activate();
    bool called = false, result = false;
    services.signIn([&](bool ok) { called = true, result = ok; });
    // The answer must not come from inside signIn(), so a caller can finish its own set-up first.
    EXPECT_FALSE(called);
    loop.step(1);
    EXPECT_TRUE(called);
    EXPECT_TRUE(result);
    EXPECT_TRUE(services.signedIn());
    EXPECT_FALSE(services.userName().empty());
}

TEST(LocalGameServices, SignInSwitchedOffIgnoresReportsAndScreens) {
    TempDataDir dir;
    LogCapture log;
    {
        Profile p(dir, false);
        EXPECT_EQ(p.signIns, 1);
        EXPECT_FALSE(p.signedIn);
        EXPECT_EQ(p.services.userName(), "");
        // Starts as true, so the false seen below can only come from the callback, which runs
        // inside the call as no frame is stepped.
        bool reported = true;
        p.services.reportScore(10, "board", [&](bool ok) { reported = ok; });
        EXPECT_FALSE(reported);
        p.services.reportProgress("once", 100.0, {});
        p.services.incrementAchievement("steps", 1, {});
        p.services.showLeaderboard();
        EXPECT_EQ(p.services.screen(), LocalGameServices::Screen::None);
    }
    // Checked once the profile is gone, so a write during shutdown would be caught as well.
    EXPECT_FALSE(fs::exists(dir.path / LocalGameServices::kLeaderboardFile));
    EXPECT_FALSE(fs::exists(dir.path / LocalGameServices::kAchievementsFile));
}

TEST(LocalGameServices, LeaderboardKeepsTheBestFiftyWithDatesAcrossARestart) {
    TempDataDir dir;
    {
        Profile p(dir);
        for (int score : {500, 100, 500, 900}) p.services.reportScore(score, "board", {});
        // These are 200 to 259. Of the 65 scores reported in all, the best fifty are 900, 500, 500
        // and then the 47 from 259 down to 213; 100, 5 and 200 to 212 drop out.
        for (int i = 0; i < 60; ++i) p.services.reportScore(200 + i, "board", {});
        p.services.reportScore(5, "board", {});  // below all fifty
        const auto& best = p.services.leaderboard().scores("board");
        ASSERT_EQ(best.size(), LocalLeaderboard::kKept);
        EXPECT_EQ(best[0].score, 900);
        EXPECT_EQ(best[1].score, 500);
        // Equal scores each keep their own place.
        EXPECT_EQ(best[2].score, 500);
        EXPECT_EQ(best.back().score, 200 + 60 - 47);
        EXPECT_EQ(best[0].player, p.services.userName());
        EXPECT_TRUE(
            std::regex_match(best[0].date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
        p.services.showLeaderboard();
        EXPECT_EQ(p.services.screen(), LocalGameServices::Screen::Leaderboard);
    }
    auto doc = readJson(dir.path / "leaderboard.json");
    EXPECT_EQ(doc["leaderboards"]["board"].size(), 50u);
    // The first profile ran no frame after its reports, so everything read here had to reach the
    // disk by the time it was destroyed.
    Profile again(dir);
    const auto& best = again.services.leaderboard().scores("board");
    ASSERT_EQ(best.size(), 50u);
    EXPECT_EQ(best[0].score, 900);
    EXPECT_EQ(best[49].score, 213);
}

TEST(LocalGameServices, AchievementsUnlockAndCountStepsAcrossARestart) {
    TempDataDir dir;
    LogCapture log;
    {
        Profile p(dir);
        p.services.reportProgress("once", 100.0, {});
        p.services.incrementAchievement("steps", 1, {});
        p.services.incrementAchievement("steps", 1, {});
        p.services.incrementAchievement("once", 1, {});  // not incremental
        p.services.reportProgress("nobody", 100.0, {});  // not registered
        p.services.reportProgress("nobody", 100.0, {});
        // One warning is for counting steps on "once", the other for the unknown "nobody", whose
        // second report stays silent.
        EXPECT_EQ(log.warnings.size(), 2u) << "one warning per id";
        auto steps = p.services.achievements().progress("steps");
        EXPECT_EQ(steps.steps, 2);
        EXPECT_FALSE(steps.unlocked);
        p.services.showAchievements();
        EXPECT_EQ(p.services.screen(), LocalGameServices::Screen::Achievements);
    }
    Profile p(dir);
    EXPECT_TRUE(p.services.achievements().progress("once").unlocked);
    EXPECT_FALSE(p.services.achievements().progress("once").unlockedAt.empty());
    EXPECT_EQ(p.services.achievements().progress("steps").steps, 2);
    // Two steps were restored from the file, so five more would make 7; the count stops at the
    // total of 3 and unlocks the achievement.
    p.services.incrementAchievement("steps", 5, {});
    auto steps = p.services.achievements().progress("steps");
    EXPECT_EQ(steps.steps, 3) << "never past the total";
    EXPECT_TRUE(steps.unlocked);
    // Asking about an unknown id is allowed and reads as locked.
    EXPECT_FALSE(p.services.achievements().progress("nobody").unlocked);
}

TEST(LocalGameServices, ReportsAreWrittenWithinASecondNotOnEveryReport) {
    TempDataDir dir;
    Profile p(dir);
    fs::path file = dir.path / "achievements.json";
    p.services.incrementAchievement("steps", 1, {});
    p.loop.step(1);
    EXPECT_TRUE(fs::exists(file)) << "the first report after a quiet second goes out at once";
    p.services.incrementAchievement("steps", 1, {});
    p.loop.step(1);
    // The second step came within a second of the last write, so the file still has 1 while the
    // service already counts 2.
    EXPECT_EQ(readJson(file)["achievements"]["steps"]["steps"], 1);
    // At 60 frames a second, 70 frames are about 1.17 s, enough for the held-back write to go out.
    p.loop.step(70);
    EXPECT_EQ(readJson(file)["achievements"]["steps"]["steps"], 2);
}

// A damaged file is set aside with a warning and the profile starts afresh; the game
// goes on and the next report writes a good file.
TEST(LocalGameServices, CorruptFilesAreResetWithAWarning) {
    // In order: JSON cut short, bytes that are not text, a document that is not an object, and
    // both top-level keys with the wrong type. The second needs its explicit length, since it
    // begins with a NUL that would otherwise end the string at once. The last names both keys so
    // that the same junk is wrong for either file.
    const std::string cases[] = {"{\"leaderboards\": {\"board\": [", std::string("\0\xff\x10", 3),
                                 "[1, 2]", "{\"achievements\": 3, \"leaderboards\": 7}"};
    for (const std::string& junk : cases) {
        SCOPED_TRACE(junk);
        TempDataDir dir;
        for (const char* name : {"leaderboard.json", "achievements.json"})
            std::ofstream(dir.path / name, std::ios::binary) << junk;
        LogCapture log;
        {
            Profile p(dir);
            // One warning for each of the two files.
            EXPECT_EQ(log.warnings.size(), 2u);
            EXPECT_TRUE(p.services.leaderboard().scores("board").empty());
            EXPECT_EQ(*files::readText(dir.path / "leaderboard.json.corrupt"), junk);
            p.services.reportScore(42, "board", {});
            p.services.reportProgress("once", 100.0, {});
        }
        // Reads the files written after the reset, which shows that the junk does not come back on
        // the next start.
        Profile p(dir);
        EXPECT_EQ(p.services.leaderboard().scores("board").at(0).score, 42);
        EXPECT_TRUE(p.services.achievements().progress("once").unlocked);
    }
}

TEST(LocalGameServices, UnreadableEntriesAreSkippedAndTheRestKept) {
    TempDataDir dir;
    std::ofstream(dir.path / "leaderboard.json")
        << R"({"leaderboards": {"board": [{"score": 7}, {"score": "x"}, 3, {"score": 9,
              "player": "a", "date": "2026-01-01T00:00:00Z"}], "other": 5}})";
    std::ofstream(dir.path / "achievements.json")
        << R"({"achievements": {"once": {"steps": 0, "unlocked": true}, "steps": {"steps": "2"}}})";
    LogCapture log;
    Profile p(dir);
    // One warning per file, however many entries were skipped: the leaderboard alone has three bad
    // values, the text score, the bare 3 and the "other" board that is not a list.
    EXPECT_EQ(log.warnings.size(), 2u);
    const auto& best = p.services.leaderboard().scores("board");
    ASSERT_EQ(best.size(), 2u);
    // The file lists 7 before 9, so the order is restored on loading. The entry with score 7 is
    // kept although it has neither player nor date.
    EXPECT_EQ(best[0].score, 9);
    EXPECT_EQ(best[1].score, 7);
    EXPECT_TRUE(p.services.achievements().progress("once").unlocked);
    // The text "2" is not converted to a number; the count falls back to 0.
    EXPECT_EQ(p.services.achievements().progress("steps").steps, 0);
}

}  // namespace

namespace {

// Null until the first unlock: the notice object is only created when there is something to
// announce.
AchievementToast* toastOf(Engine& engine) {
    Object* root = engine.find("AchievementToast");
    return root ? root->get<AchievementToast>() : nullptr;
}

bool cardShown(Engine& engine) {
    Object* root = engine.find("AchievementToast");
    Object* card = root ? root->find("Card") : nullptr;
    // Asks the hierarchy and not just the card, so a card under a switched-off parent counts as
    // hidden; so does a missing one.
    return card && card->activeInHierarchy();
}

// Frames for one whole notice at 60 a second, two slides and the rest between them, plus two
// frames of margin. It has to stay well short of two notices, as the test below expects the second
// still on screen after one such run.
constexpr int kToastFrames = static_cast<int>(
    (2.0f * AchievementToast::kSlideSeconds + AchievementToast::kRestSeconds) * 60.0f + 2.0f);

}  // namespace

TEST(LocalGameServices, AnUnlockShowsItsNoticeOnceAndUnlocksTogetherTakeTurns) {
    TempDataDir dir;
    Profile p(dir);
    // Steps short of the total and an unknown id announce nothing.
    p.services.incrementAchievement("steps", 2, {});
    p.services.reportProgress("nobody", 100.0, {});
    p.loop.step(1);
    EXPECT_EQ(toastOf(p.engine), nullptr);

    p.services.reportProgress("once", 100.0, {});
    // The third of three steps, so this unlocks in the same frame as "once" and has to queue
    // behind it.
    p.services.incrementAchievement("steps", 1, {});
    // Reported again: already unlocked, no second notice.
    p.services.reportProgress("once", 100.0, {});
    p.loop.step(1);
    AchievementToast* toast = toastOf(p.engine);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->showing(), "Once");
    // Exactly one waiting: "Steps". A second notice for the repeated "once" would make it two.
    EXPECT_EQ(toast->waiting(), 1u);
    EXPECT_TRUE(cardShown(p.engine));

    // Real time: a paused game does not hold the notices up, and a scene change keeps them.
    p.engine.time().timeScale = 0.0f;
    p.engine.registerScene(1, "Other", [](Scene&) {});
    // `toast` is used again after this, so the notice object itself has to survive the scene
    // change, not be replaced by a new one.
    p.engine.loadSceneNow(1);
    p.loop.step(kToastFrames);
    EXPECT_EQ(toast->showing(), "Steps");
    EXPECT_EQ(toast->waiting(), 0u);
    p.loop.step(kToastFrames);
    // The queue is empty and the card hidden, but the object stays for later unlocks.
    EXPECT_EQ(toast->showing(), "");
    EXPECT_FALSE(cardShown(p.engine));
}

// The name chosen in the settings signs the scores; a hand-edited one that is not one short
// printable line is cleaned with a warning, and an empty one leaves the login name.
TEST(LocalGameServices, ScoresCarryTheChosenNameCleaned) {
    const std::string login = PlayerName::systemDefault();
    // The second name loses its outer blanks and the bell character, and its line break and tab
    // shrink to one space. The fourth has nothing printable left, so it falls back to the login
    // name, with a warning because something was stored; the empty one means no name was chosen
    // and gives none.
    const struct {
        std::string stored;
        std::string shown;
        bool warned;
    } cases[] = {
        {"Ada", "Ada", false},
        {"  Max\n\tPower\x07  ", "Max Power", true},
        {std::string(300, 'x'), std::string(PlayerName::kMaxLength, 'x'), true},
        {"\x01\x02", login, true},
        {"", login, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempDataDir dir;
        // Written and saved before the profile exists, to the file its engine loads at start-up,
        // as a hand edit would be.
        Settings stored(dir.path / dir.config().settingsFile);
        stored.setString(PlayerName::kSetting, c.stored);
        stored.save();
        LogCapture log;
        Profile p(dir);
        EXPECT_EQ(p.services.userName(), c.shown);
        EXPECT_EQ(log.warnings.size(), c.warned ? 1u : 0u);
        p.services.reportScore(10, "board", {});
        EXPECT_EQ(p.services.leaderboard().scores("board").at(0).player, c.shown);
    }
}
