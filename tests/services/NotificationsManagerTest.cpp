// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "platform/IsoTime.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalNotifications.h"
#include "services/NotificationsManager.h"

using namespace engine;
using game::NotificationsManager;
using namespace std::chrono;

namespace {

// A launch of the game with its manager, its notifications kept in the data folder.
struct Launch {
    Engine engine;
    HeadlessLoop loop{engine};

    // Loads the scene and runs one frame, so the manager has started before a test changes the
    // focus. The scene holds two managers, so the checks for a single reminder also show that the
    // second one adds none.
    explicit Launch(const TempDataDir& dir, std::uint64_t seed = 1) : engine(config(dir, seed)) {
        engine.registerScene(1, "Menu", [](Scene& s) {
            s.create("GameController").add<NotificationsManager>();
            s.create("Later copy").add<NotificationsManager>();
        });
        engine.loadSceneNow(1);
        loop.step(1);
    }
    // Static because it runs in the initialiser list, before the engine exists. It changes the
    // seed in a copy and leaves the folder's other settings as they are.
    static EngineConfig config(const TempDataDir& dir, std::uint64_t seed) {
        EngineConfig c = dir.config();
        c.seed = seed;
        return c;
    }
    // Refers to the service's own list, so it is asked for again after each focus change and must
    // not outlive the launch.
    const nlohmann::json& pending() { return engine.service<LocalNotifications>().pending(); }
};

TEST(NotificationsManager, EachFocusChangeLeavesOneReminderADayAhead) {
    TempDataDir dir;
    Launch game(dir);
    // Starting up schedules nothing; the first reminder comes with a focus change.
    EXPECT_TRUE(game.pending().empty());
    const auto& channel = game.engine.service<LocalNotifications>().channels()["RuveltaReminder"];
    EXPECT_EQ(channel["name"], "Play Reminder");
    EXPECT_EQ(channel["description"], "Reminds the player to comeback and play!");
    EXPECT_EQ(channel["importance"], 3);
    for (const char* off : {"canBypassDnd", "canShowBadge", "enableLights", "enableVibration"})
        EXPECT_EQ(channel[off], false) << off;
    EXPECT_EQ(channel["lockScreenVisibility"], 0);
    // Both directions count as a change, and each must replace the reminder of the one before.
    for (bool focused : {false, true, false}) {
        // Read before the change, while the upper bound reads the clock after it, so the true
        // moment lies between the two.
        const auto before = system_clock::now();
        game.engine.setFocus(focused);
        ASSERT_EQ(game.pending().size(), 1u) << "replaced, never added to";
        const auto& n = game.pending()[0];
        EXPECT_EQ(n["title"], "Ruvelta is waiting for you!");
        EXPECT_EQ(n["channel"], "RuveltaReminder");
        EXPECT_EQ(n["largeIcon"], "large_icon");
        const auto fire = IsoTime::parse(n["fireTime"].get<std::string>());
        ASSERT_TRUE(fire);
        // The lower bound drops to the whole second, as the time has been through text. A change
        // at 10:00:00.7 may be stored as 10:00:00 the next day and still pass.
        EXPECT_GE(*fire, floor<seconds>(before) + hours(24));
        EXPECT_LE(*fire, system_clock::now() + hours(24));
    }
}

TEST(NotificationsManager, TheBodyIsAlwaysOneOfTheFour) {
    TempDataDir dir;
    const std::vector<std::string> bodies = {
        "Gave up already!?",
        "Come on! It's not that hard!",
        "Maybe luck is on your side today?",
        "Don't forget to claim your daily rewards!",
    };
    std::set<std::string> seen;
    // Eight launches with ten changes each give 80 picks. The seeds are fixed, so the same picks
    // are expected on each run of the test.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Launch game(dir, seed);
        for (int i = 0; i < 10; ++i) {
            game.engine.setFocus(i % 2 == 0);
            seen.insert(game.pending()[0]["text"].get<std::string>());
        }
    }
    // Comparing whole sets checks both sides: no other text turns up, and none of the four is
    // missing.
    EXPECT_EQ(seen, std::set<std::string>(bodies.begin(), bodies.end()));
}

TEST(NotificationsManager, ALaunchCancelsThePendingReminder) {
    TempDataDir dir;
    {
        // The inner scope closes this engine before the second launch opens the same folder.
        Launch first(dir);
        first.engine.setFocus(false);
        ASSERT_EQ(first.pending().size(), 1u);
    }
    Launch second(dir);
    EXPECT_TRUE(second.pending().empty());
    // Reads the file itself, since a list emptied only in memory would bring the reminder back at
    // the next launch.
    std::ifstream file(dir.path / LocalNotifications::kFile);
    const auto doc = nlohmann::json::parse(file);
    EXPECT_TRUE(doc["pending"].empty()) << "cancelled on disk too";
}

TEST(NotificationsManager, SwitchedOffItOnlyCancels) {
    TempDataDir dir;
    Launch game(dir);
    game.engine.setFocus(false);
    // Switched off while a reminder is pending, so the next change has one to cancel and must not
    // put another in its place.
    game.engine.settings().setInt(NotificationsManager::kEnabledSetting, 0);
    game.engine.setFocus(true);
    EXPECT_TRUE(game.pending().empty());
}

}  // namespace
