// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "progress/DailyChallenge.h"

namespace {

using game::DailyChallenge;

// The level, seed and track come from the date and the level count, so a second call with the same
// pair must agree in all three. The later part walks back over sixty days to show that the dates
// also differ among themselves.
TEST(DailyChallenge, TheSameDateGivesTheSameChallengeAndOtherDatesOthers) {
    const auto a = DailyChallenge::forDate("2026-12-24", 40);
    const auto b = DailyChallenge::forDate("2026-12-24", 40);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->date, "2026-12-24");
    EXPECT_EQ(a->level, b->level);
    EXPECT_EQ(a->seed, b->seed);
    EXPECT_EQ(a->track, b->track);

    // Sets drop duplicates, so their sizes count distinct values. Sixty seeds means no two days
    // share one, while levels have to repeat because only 40 exist.
    std::set<std::uint64_t> seeds;
    std::set<int> levels;
    std::string day = "2026-12-31";
    // The walk runs from 2026-12-31 back to 2026-11-02 and so crosses a month end through
    // daysBefore itself.
    for (int i = 0; i < 60; ++i, day = DailyChallenge::daysBefore(day, 1)) {
        const auto c = DailyChallenge::forDate(day, 40);
        ASSERT_TRUE(c) << day;
        EXPECT_GE(c->level, 1);
        EXPECT_LE(c->level, 40);
        seeds.insert(c->seed);
        levels.insert(c->level);
    }
    EXPECT_EQ(seeds.size(), 60u);
    // Sixty days visit many levels, not a few.
    EXPECT_GT(levels.size(), 20u);
    // A count of 0 leaves no level to pick from, yet the result is level 1 and not an empty
    // challenge.
    EXPECT_EQ(DailyChallenge::forDate("2026-12-24", 0)->level, 1);
}

TEST(DailyChallenge, OnlyRealDaysWrittenYearMonthDayAreAccepted) {
    // 2024 is a leap year, so its 29 February is real; the same day in 2025 is in the refused list
    // below.
    for (const char* good : {"2026-12-24", "2024-02-29", "2000-01-01", "9999-12-31"})
        EXPECT_TRUE(DailyChallenge::forDate(good, 40)) << good;
    // Both the shape and the calendar are checked: missing zeros, other separators, a sign, a
    // blank or a trailing letter fail just as month 13 or day 30 of February does.
    for (const char* bad :
         {"", "2026-2-4", "2026-02-30", "2025-02-29", "2026-13-01", "2026-00-10", "2026/12/24",
          "24-12-2026", "2026-12-24x", "+026-12-24", "2026-12-2 ", "yyyy-mm-dd"})
        EXPECT_FALSE(DailyChallenge::forDate(bad, 40)) << bad;
    EXPECT_EQ(DailyChallenge::forDate(DailyChallenge::todayUtc(), 40)->date,
              DailyChallenge::todayUtc());
}

TEST(DailyChallenge, DaysBeforeCrossMonthsYearsAndLeapDays) {
    EXPECT_EQ(DailyChallenge::daysBefore("2026-03-01", 1), "2026-02-28");
    EXPECT_EQ(DailyChallenge::daysBefore("2024-03-01", 1), "2024-02-29");
    // Three days back from 3 January is 31 December, and three more give the 28th.
    EXPECT_EQ(DailyChallenge::daysBefore("2027-01-03", 6), "2026-12-28");
    EXPECT_EQ(DailyChallenge::daysBefore("2026-12-24", 0), "2026-12-24");
    // Text that is no day gives an empty string, which forDate refuses in turn.
    EXPECT_EQ(DailyChallenge::daysBefore("not a day", 1), "");
}

TEST(DailyChallenge, TheCheckCodeFollowsEveryPartOfTheResultAndTheKey) {
    const std::string code = DailyChallenge::checkCode("key", "2026-12-24", 7, 842);
    EXPECT_EQ(code, DailyChallenge::checkCode("key", "2026-12-24", 7, 842));
    ASSERT_EQ(code.size(), 6u);
    // The 31 allowed characters leave out 0, 1, I, L and O, which are easily misread when a code
    // is copied by hand.
    for (char c : code)
        EXPECT_NE(std::string("23456789ABCDEFGHJKMNPQRSTUVWXYZ").find(c), std::string::npos);
    // Each of these changes one input and keeps the rest, so a part left out of the code would
    // show up as an equal code.
    for (const std::string& other : {DailyChallenge::checkCode("key", "2026-12-24", 7, 843),
                                     DailyChallenge::checkCode("key", "2026-12-24", 8, 842),
                                     DailyChallenge::checkCode("key", "2026-12-25", 7, 842),
                                     DailyChallenge::checkCode("kez", "2026-12-24", 7, 842),
                                     DailyChallenge::checkCode("", "2026-12-24", 7, 842)})
        EXPECT_NE(code, other);
    EXPECT_EQ(DailyChallenge::shareLine("key", "2026-12-24", 7, 842),
              "Ruvelta daily 2026-12-24 | level 7 | score 842 | " + code);
}

// An assisted result says so in its line, and the mark is checked with the score: it cannot
// be cut from the line without the code telling.
TEST(DailyChallenge, AnAssistedLineCarriesItsMarkUnderTheCode) {
    const std::string mark = "assists 80% speed, shield";
    const std::string code = DailyChallenge::checkCode("key", "2026-12-24", 7, 842, mark);
    EXPECT_NE(code, DailyChallenge::checkCode("key", "2026-12-24", 7, 842));
    // The wording of the mark counts, not just its presence: a shortened mark gives another code.
    EXPECT_NE(code, DailyChallenge::checkCode("key", "2026-12-24", 7, 842, "assists shield"));
    EXPECT_EQ(DailyChallenge::shareLine("key", "2026-12-24", 7, 842, mark),
              "Ruvelta daily 2026-12-24 | level 7 | score 842 | " + mark + " | " + code);
}

}  // namespace

// The wait is counted in whole seconds and then put into words that round down to the minute.
TEST(DailyChallenge, TheNextChallengeIsAtTheNextMidnightInUtc) {
    using namespace std::chrono;
    // On the last day of a year the next midnight also crosses into a new month and year.
    const sys_days day = year(2026) / December / 31;
    struct Case {
        seconds since;
        long long left;
        const char* text;
    } cases[] = {
        {seconds(0), 86400, "24 h 0 min"},
        {hours(18) + minutes(47) + seconds(30), 18750, "5 h 12 min"},
        {hours(23) + minutes(48), 720, "12 min"},
        {hours(23) + minutes(59) + seconds(31), 29, "under a minute"},
    };
    // At midnight itself the wait is a full 86400 seconds, not 0. At 18:47:30, 67650 seconds have
    // passed and 18750 are left: 5 h 12 min 30 s, shown without the half minute.
    for (const Case& c : cases) {
        const long long left = game::DailyChallenge::secondsToNext(day + c.since);
        EXPECT_EQ(left, c.left) << c.text;
        EXPECT_EQ(game::DailyChallenge::waitText(left), c.text);
    }
}

// Every player's challenge and share code come from these rules: pinned, so a change that
// would give everyone another level, seed, track or code fails here first.
TEST(DailyChallenge, FixedDatesGiveTheirPinnedChallengeAndCode) {
    struct Pinned {
        const char* date;
        int level;
        std::uint64_t seed;
        std::uint32_t track;
    };
    for (const Pinned& p : {Pinned{"2026-01-01", 20, 1597234538500300383ull, 274723857u},
                            Pinned{"2026-12-24", 37, 4813788234989651140ull, 451245349u},
                            Pinned{"2027-02-28", 1, 2132486240159100296ull, 1051549233u},
                            Pinned{"2028-02-29", 35, 4914260868909597629ull, 30906595u}}) {
        SCOPED_TRACE(p.date);
        // The pinned levels hold for a count of 40, so the count passed here belongs to the pinned
        // values.
        const auto c = DailyChallenge::forDate(p.date, 40);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->level, p.level);
        EXPECT_EQ(c->seed, p.seed);
        EXPECT_EQ(c->track, p.track);
    }
    EXPECT_EQ(DailyChallenge::checkCode("key", "2026-12-24", 7, 842), "G5XCCV");
    EXPECT_EQ(DailyChallenge::checkCode("", "2027-01-04", 40, 0), "24VDAH");
}
