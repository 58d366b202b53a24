// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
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

// Every rename this test binary makes passes through here, and through the watcher when a
// test sets one: a file replaced by a rename reaches the disk at the rename, so the moment
// before each is the disk a stop at that write leaves.
namespace {
std::function<std::optional<int>(const char* to)> renameWatcher;
}  // namespace

extern "C" int rename(const char* from, const char* to) {
    if (renameWatcher) {
        if (auto result = renameWatcher(to)) return *result;
    }
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// The player record, the audio service and a calendar whose first day pays 500 gems, with
// both claim listeners on it.
struct Claiming {
    TempDataDir dir;
    Engine engine{dir.config()};
    HeadlessLoop loop{engine};
    Ref<DailyRewards> calendar;
    Ref<IntegrationDailyRewards> integration;

    explicit Claiming(bool gemsOnDisk = false) {
        engine.service<game::RunStats>();
        if (gemsOnDisk) {
            game::PlayerData record;
            record.Gems = 40;
            EXPECT_TRUE(game::PlayerDataFile::save(DataManager::saveFileIn(dir.path), record));
        }
        engine.settings().setInt(IntegrationDailyRewards::kTotalKey, 1200);
        engine.settings().save();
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
        if (!gemsOnDisk) DataManager::instance->playerData.Gems = 40;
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

namespace {

// What a player has: before the claim (40 gems, 1200 counted, day 1 to claim) or after it
// (540, 1700, nothing to claim, day 1 stored as the last).
enum class Seen { Before, After, Other };

Seen seen(int gems, int total, int available, int lastReward) {
    if (gems == 40 && total == 1200 && available == 1) return Seen::Before;
    if (gems == 540 && total == 1700 && available == 0 && lastReward == 1) return Seen::After;
    return Seen::Other;
}

Seen seenIn(Claiming& w) {
    return seen(w.gems(), w.total(), w.calendar->availableReward,
                w.engine.settings().getInt(DailyRewards::kLastReward, 0));
}

// A later launch on `folder`: the player record, the calendar and the listeners wake as the
// menu builds them.
Seen seenAtTheNextStart(const std::filesystem::path& folder) {
    EngineConfig config;
    config.folders.dataDir = folder;
    Engine engine(config);
    HeadlessLoop loop(engine);
    Ref<DailyRewards> calendar;
    engine.registerScene(1, "Menu", [&](Scene& s) {
        s.create("Data").add<DataManager>();
        Object& o = s.create("Calendar");
        auto& c = o.add<DailyRewards>();
        c.rewards = {{"gems", 500, {}}, {"gems", 20, {}}};
        o.add<game::DailyRewardsClaim>().calendar = &c;
        o.add<IntegrationDailyRewards>().calendar = &c;
        calendar = &c;
    });
    engine.loadSceneNow(1);
    loop.step(2);
    return seen(DataManager::instance->playerData.Gems,
                engine.settings().getInt(IntegrationDailyRewards::kTotalKey),
                calendar->availableReward, engine.settings().getInt(DailyRewards::kLastReward, 0));
}

}  // namespace

// A claim writes the settings and the player record; a stop before any of its writes, or a
// write that fails, leaves the player the state before the claim or the state after it, now
// and at the next start: never paid twice, never counted unpaid.
TEST(DailyRewardsClaim, AStopOrAFailureAtAnyWriteLeavesTheStateBeforeOrAfter) {
    namespace fs = std::filesystem;
    const fs::path disk =
        fs::temp_directory_path() / ("ruvelta-claim-disk-" + std::to_string(::getpid()));
    // The two files as they are on disk now, kept where the next start reads them.
    const auto keep = [&](const fs::path& from) {
        fs::remove_all(disk);
        fs::create_directories(disk);
        for (const char* name : {"settings.json", "playerData.dat"}) {
            if (fs::exists(from / name)) fs::copy_file(from / name, disk / name);
        }
    };
    for (const bool stop : {true, false}) {
        for (int at = 1;; ++at) {
            SCOPED_TRACE(testing::Message() << (stop ? "stopped" : "failed") << " at write " << at);
            Seen now = Seen::Other;
            int writes = 0;
            {
                Claiming w(true);
                ASSERT_EQ(seenIn(w), Seen::Before);
                bool kept = false;
                renameWatcher = [&](const char*) -> std::optional<int> {
                    if (++writes != at) return std::nullopt;
                    if (!stop) {
                        errno = EIO;
                        return -1;
                    }
                    // The disk as the stop leaves it; the rest of the claim goes on unseen.
                    keep(w.dir.path);
                    kept = true;
                    return std::nullopt;
                };
                w.calendar->ClaimPrize();
                renameWatcher = nullptr;
                now = seenIn(w);
                if (!kept) keep(w.dir.path);
            }
            const Seen later = seenAtTheNextStart(disk);
            // A stopped session's own state is not seen by anyone.
            if (!stop || writes < at) {
                EXPECT_NE(now, Seen::Other);
            }
            EXPECT_NE(later, Seen::Other);
            // A claim that went through as far as this session can tell is never undone.
            if (!stop && now == Seen::After) {
                EXPECT_EQ(later, Seen::After);
            }
            if (writes < at) {
                // Past the claim's last write: nothing was stopped, the claim went through.
                EXPECT_EQ(now, Seen::After);
                EXPECT_GE(at, 3) << "the claim pays and records in one settings write, a "
                                    "player write and the settings write that clears the debt";
                break;
            }
        }
    }
    fs::remove_all(disk);
}
