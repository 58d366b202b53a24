// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "platform/DailyRewards.h"
#include "platform/DailyRewardsScreen.h"
#include "platform/IsoTime.h"
#include "platform/TempDataDir.h"

using namespace engine;
using namespace std::chrono;

namespace {

constexpr int kDays = 7;
// A fixed UTC instant, so the results do not depend on when the test runs.
const DailyRewards::Clock::time_point kNow =
    sys_days(year(2026) / 12 / 24) + hours(15) + minutes(30);

// A week of rewards (day d pays d * 10) on a calendar whose clock the test turns; the
// stored state is written before the calendar wakes, as a later launch finds it.
struct Calendar {
    TempDataDir dir;
    Engine engine{dir.config()};
    HeadlessLoop loop{engine};
    // The calendar reads this through its now callback, so assigning to it turns the clock while
    // the scene runs.
    DailyRewards::Clock::time_point now = kNow;
    // Filled in when the scene is built, so c() may be used only after open().
    Ref<DailyRewards> calendar;
    std::vector<int> claims;

    // Sets the rewards, clock and subscriber while the scene is being built, then loads it at
    // once. A stored claim must be written first, through claimedAgo() or the settings.
    void open() {
        engine.registerScene(1, "Menu", [this](Scene& s) {
            auto& c = s.create("Calendar").add<DailyRewards>();
            // Day d sits at index d - 1, so day 1 pays 10 and day 7 pays 70.
            for (int d = 1; d <= kDays; ++d) c.rewards.push_back({"gems", d * 10, {}});
            c.now = [this] { return now; };
            c.subscribe([this](int day) { claims.push_back(day); });
            calendar = &c;
        });
        engine.loadSceneNow(1);
    }
    // Takes fractions of an hour, cut to whole seconds: 47.9 becomes 172,440 s. A negative value
    // puts the claim after now, like a clock that was turned back.
    void claimedAgo(duration<double, std::ratio<3600>> ago, int day) {
        engine.settings().setString(DailyRewards::kLastRewardTime,
                                    IsoTime::local(now - duration_cast<seconds>(ago)));
        engine.settings().setInt(DailyRewards::kLastReward, day);
    }
    DailyRewards& c() { return *calendar; }
};

struct ScheduleCase {
    const char* what;
    double hoursAgo;
    int lastDay;
    // The day on offer, counted from 1; 0 means nothing can be claimed yet.
    int claimable;
};

TEST(DailyRewards, WholeDaysSinceTheLastClaimDecideTheDay) {
    // The distance to the last claim is counted in whole 24-hour days, whatever its sign: 0 means
    // wait, 1 offers the next day, 2 or more go back to day 1. So 47.9 hours after day 3 still
    // offers day 4, and 48.0 offers day 1.
    const ScheduleCase cases[] = {
        {"23 hours: too early", 23.0, 3, 0},
        {"a second short of a day", 24.0 - 1.0 / 3600, 3, 0},
        {"exactly a day: the next day", 24.0, 3, 4},
        {"47 hours: still the next day", 47.9, 3, 4},
        {"48 hours: a missed day restarts", 48.0, 3, 1},
        {"a week away", 24.0 * 7, 5, 1},
        {"after the last day: day 1 again", 30.0, kDays, 1},
        {"after day 6: the last day", 30.0, kDays - 1, kDays},
        // A clock turned back counts the hours the other way.
        {"clock 5 hours behind the claim", -5.0, 3, 0},
        {"clock 30 hours behind: the next day", -30.0, 3, 4},
        {"clock 50 hours behind: day 1", -50.0, 3, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Calendar cal;
        cal.claimedAgo(duration<double, std::ratio<3600>>(k.hoursAgo), k.lastDay);
        cal.open();
        EXPECT_EQ(cal.c().availableReward, k.claimable);
        // A countdown runs exactly when nothing is claimable; the two must not disagree.
        const bool waiting = cal.c().timeLeft() > DailyRewards::Clock::duration::zero();
        EXPECT_EQ(waiting, k.claimable == 0);
    }
}

TEST(DailyRewards, ClaimRaisesTheDayThenStoresItAndWaitsADay) {
    Calendar cal;
    cal.open();
    ASSERT_EQ(cal.c().availableReward, 1);
    cal.c().ClaimPrize();
    EXPECT_EQ(cal.claims, std::vector<int>{1});
    EXPECT_EQ(cal.engine.settings().getInt(DailyRewards::kLastReward), 1);
    EXPECT_EQ(IsoTime::parse(cal.engine.settings().getString(DailyRewards::kLastRewardTime)), kNow);
    EXPECT_EQ(cal.c().availableReward, 0);
    EXPECT_EQ(cal.c().claimedDay(), 1);
    EXPECT_EQ(cal.c().timeLeft(), hours(24));
    // The stored settings reach the disk, not only memory.
    Settings onDisk(cal.dir.path / "settings.json");
    EXPECT_EQ(onDisk.getInt(DailyRewards::kLastReward), 1);

    LogCapture log;
    cal.c().ClaimPrize();
    EXPECT_EQ(cal.claims.size(), 1u) << "nothing claimable: no second payout";
    EXPECT_EQ(log.warnings.size(), 1u);

    // A day later, while the calendar is open, the next day lights up by itself.
    cal.now += hours(24);
    // No CheckRewards() here: one frame must be enough for an open calendar to notice that the day
    // has passed.
    cal.loop.step(1, 1.0f / 60);
    EXPECT_EQ(cal.c().availableReward, 2);
    cal.c().ClaimPrize();
    EXPECT_EQ(cal.claims, (std::vector<int>{1, 2}));
}

TEST(DailyRewards, UnusableStoredStateCountsAsNoClaimWithOneLogLine) {
    struct Hostile {
        const char* what;
        std::string time;
        int lastDay;
    };
    // The last two pair a good time, 30 hours ago, with a bad day number, so the day alone must be
    // enough to reject the state.
    const Hostile cases[] = {
        {"not a time", "yesterday, probably", 3},
        {"a bare date", "2026-12-23", 3},
        {"far future", "9999-12-31T23:59:59.9999999+14:00", 2},
        {"a day the calendar does not hold", IsoTime::local(kNow - hours(30)), 99},
        {"a negative day", IsoTime::local(kNow - hours(30)), -4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Calendar cal;
        cal.engine.settings().setString(DailyRewards::kLastRewardTime, k.time);
        cal.engine.settings().setInt(DailyRewards::kLastReward, k.lastDay);
        LogCapture log;
        cal.open();
        EXPECT_EQ(cal.c().availableReward, 1);
        EXPECT_EQ(cal.c().timeLeft(), DailyRewards::Clock::duration::zero());
        // Reads the bad state again, by hand and over three frames, to show that the warning is
        // not repeated.
        cal.c().CheckRewards();
        cal.loop.step(3, 1.0f / 60);
        EXPECT_LE(log.warnings.size(), 1u) << "logged once, not every time it is read";
        // Claiming replaces the bad entries with valid ones, so the calendar waits as usual
        // afterwards.
        cal.c().ClaimPrize();
        EXPECT_EQ(cal.claims, std::vector<int>{1});
        EXPECT_EQ(cal.c().availableReward, 0);
    }
}

// A player who turns the clock back a minute at a time gets nothing more and keeps the
// streak; the next day comes a day after the claim.
TEST(DailyRewards, TurningTheClockBackNeitherPaysAgainNorWipesTheStreak) {
    Calendar cal;
    cal.claimedAgo(hours(30), 3);
    cal.open();
    ASSERT_EQ(cal.c().availableReward, 4);
    cal.c().ClaimPrize();
    for (int i = 0; i < 5; ++i) {
        cal.now -= minutes(1);
        cal.c().CheckRewards();
        cal.c().ClaimPrize();
    }
    EXPECT_EQ(cal.claims, std::vector<int>{4});
    EXPECT_EQ(cal.c().lastReward, 4);
    // The next reward is due 24 hours after the claim, and the clock now stands 5 × 1 minute
    // before that claim, so both parts add up.
    EXPECT_EQ(cal.c().timeLeft(), hours(24) + minutes(5));
    cal.now += hours(24) + minutes(5);
    cal.loop.step(1, 1.0f / 60);
    EXPECT_EQ(cal.c().availableReward, 5);
}

// Partial seconds are dropped (3.9 s shows as 03), a full day shows as 24 hours, and a negative
// time is held at zero. An amount of 0 leaves the number out of the result.
TEST(DailyRewardsScreen, CountdownAndResultTexts) {
    EXPECT_EQ(
        DailyRewardsScreen::countdownText(hours(5) + minutes(4) + seconds(3) + milliseconds(900)),
        "Come back in 05:04:03 for your next reward");
    EXPECT_EQ(DailyRewardsScreen::countdownText(hours(24)),
              "Come back in 24:00:00 for your next reward");
    EXPECT_EQ(DailyRewardsScreen::countdownText(-minutes(3)),
              "Come back in 00:00:00 for your next reward");
    EXPECT_EQ(DailyRewardsScreen::resultText({"gems", 500, {}}), "You got 500 gems!");
    EXPECT_EQ(DailyRewardsScreen::resultText({"a golden car", 0, {}}), "You got a golden car!");
}

}  // namespace
