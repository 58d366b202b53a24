// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"
#include "progress/DailyBoard.h"
#include "progress/DailyChallenge.h"

namespace {

namespace fs = std::filesystem;
using game::DailyBoard;

constexpr const char* kToday = "2026-12-24";

// The best of each day stays across a restart: a lower or equal later score does not
// replace it, a higher one does, with its own gems and stars.
TEST(DailyBoard, KeepsTheBestOfEachDayAcrossARestart) {
    TempDataDir dir;
    const fs::path file = dir.path / "dailyBoard.json";
    {
        DailyBoard board(file, kToday);
        EXPECT_TRUE(board.record({"2026-12-24", 300, 12, 1}));
        EXPECT_TRUE(board.record({"2026-12-20", 900, 40, 3}));
        EXPECT_TRUE(board.record({"2026-12-17", 5000, 1, 0}));
        EXPECT_FALSE(board.record({"2026-12-24", 300, 99, 3}));
        EXPECT_FALSE(board.record({"2026-02-30", 1, 0, 0}));
        ASSERT_TRUE(board.save());
    }
    DailyBoard board(file, kToday);
    ASSERT_TRUE(board.best("2026-12-24"));
    EXPECT_EQ(board.best("2026-12-24")->gems, 12);
    EXPECT_FALSE(board.record({"2026-12-24", 299, 0, 0}));
    EXPECT_TRUE(board.record({"2026-12-24", 301, 7, 2}));
    const auto today = board.best("2026-12-24");
    EXPECT_EQ(today->score, 301);
    EXPECT_EQ(today->gems, 7);
    EXPECT_EQ(today->stars, 2);
    // Seven days from the 18th to the 24th: the 17th is one too far back.
    EXPECT_EQ(board.bestOfDays("2026-12-24", 7)->date, "2026-12-20");
    EXPECT_EQ(board.bestOfDays("2026-12-23", 7)->score, 5000);
    EXPECT_FALSE(board.bestOfDays("2026-12-16", 7));
    EXPECT_FALSE(board.best("2026-12-25"));
}

// An assisted best is kept like any other and stays marked across a restart; a day written
// without the mark (an older board) reads as unassisted.
TEST(DailyBoard, AnAssistedResultCountsAndKeepsItsMark) {
    TempDataDir dir;
    const fs::path file = dir.path / "dailyBoard.json";
    {
        std::ofstream(file) << R"({"days":{"2026-12-20":{"score":50,"gems":1,"stars":0}}})";
        DailyBoard board(file, kToday);
        EXPECT_TRUE(board.record({"2026-12-24", 300, 12, 1, true}));
        EXPECT_TRUE(board.record({"2026-12-23", 200, 2, 0, false}));
        ASSERT_TRUE(board.save());
    }
    DailyBoard board(file, kToday);
    EXPECT_TRUE(board.best("2026-12-24")->assisted);
    EXPECT_FALSE(board.best("2026-12-23")->assisted);
    EXPECT_FALSE(board.best("2026-12-20")->assisted);
    EXPECT_EQ(board.bestOfDays("2026-12-24", 7)->score, 300);
    EXPECT_TRUE(board.record({"2026-12-24", 301, 3, 1, false})) << "a better unassisted run";
    EXPECT_FALSE(board.best("2026-12-24")->assisted);
}

// A file that cannot be used is set aside and the board starts empty; days that cannot be
// read are skipped and the rest kept.
TEST(DailyBoard, SurvivesACorruptFile) {
    TempDataDir dir;
    const fs::path file = dir.path / "dailyBoard.json";
    for (const char* text : {"{not json", "[1,2]", R"({"days":7})", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        fs::remove_all(file);
        { std::ofstream(file) << text; }
        LogCapture log;
        DailyBoard board(file, kToday);
        EXPECT_FALSE(board.best("2026-12-24"));
        EXPECT_EQ(log.warnings.size(), 1u);
        EXPECT_TRUE(board.record({"2026-12-24", 10, 1, 0}));
        ASSERT_TRUE(board.save());
        EXPECT_EQ(DailyBoard(file, kToday).best("2026-12-24")->score, 10);
    }
    for (Hostile kind : kHostileKinds) {
        SCOPED_TRACE(hostileName(kind));
        fs::remove_all(file);
        makeHostile(file, kind);
        LogCapture log;
        DailyBoard board(file, kToday);
        EXPECT_FALSE(board.best("2026-12-24"));
        EXPECT_EQ(log.warnings.size(), 1u);
    }
    fs::remove_all(file);
    {
        std::ofstream(file) << R"({"days":{
            "2026-12-24":{"score":40,"gems":3,"stars":2},
            "2026-12-23":{"score":-1,"gems":3,"stars":2},
            "2026-12-22":{"score":40,"gems":3,"stars":9},
            "2026-12-21":{"score":1e3,"gems":3,"stars":1},
            "2026-12-20":{"score":99999999999,"gems":3,"stars":1},
            "2026-12-1":{"score":40,"gems":3,"stars":1},
            "tomorrow":{"score":40,"gems":3,"stars":1},
            "2026-12-19":"forty"}})";
    }
    LogCapture log;
    DailyBoard board(file, kToday);
    EXPECT_EQ(board.best("2026-12-24")->score, 40);
    EXPECT_EQ(board.bestOfDays("2026-12-24", 30)->date, "2026-12-24");
    EXPECT_EQ(log.warnings.size(), 1u);
}

// A board of days after tomorrow (a clock that ran ahead, an edited file) cannot crowd out
// today: those days are set aside into a copy with one line, today's result is kept, and so
// is tomorrow's, for a player a time zone ahead.
TEST(DailyBoard, DaysAfterTomorrowNeverCrowdOutToday) {
    TempDataDir dir;
    const fs::path file = dir.path / "dailyBoard.json";
    nlohmann::json days = nlohmann::json::object();
    std::string date = "2100-01-01";
    for (std::size_t i = 0; i < DailyBoard::kKeptDays; ++i) {
        days[date] = {{"score", 900}, {"gems", 9}, {"stars", 3}};
        date = game::DailyChallenge::daysBefore(date, -1);
    }
    days["2026-12-25"] = {{"score", 5}, {"gems", 1}, {"stars", 0}};
    writeAlone(dir.path, file, {{"days", days}});
    {
        LogCapture log;
        DailyBoard board(file, kToday);
        EXPECT_EQ(log.warnings.size(), 1u);
        EXPECT_EQ(asideCopies(file).size(), 1u) << "the far days are kept in a copy";
        EXPECT_EQ(board.best("2026-12-25")->score, 5) << "tomorrow is no future day";
        EXPECT_FALSE(board.best("2100-01-01"));
        EXPECT_TRUE(board.record({kToday, 40, 3, 1}));
        EXPECT_FALSE(board.record({"2026-12-26", 40, 3, 1}));
        ASSERT_TRUE(board.save());
    }
    DailyBoard board(file, kToday);
    EXPECT_EQ(board.best(kToday)->score, 40);
    EXPECT_FALSE(board.best("2026-12-26"));
}

// A full board has room for a new day, never for one older than all it keeps: a result is
// either kept or refused, never taken and dropped at once.
TEST(DailyBoard, AFullBoardKeepsWhatItSaysItKept) {
    TempDataDir dir;
    DailyBoard board(dir.path / "dailyBoard.json", kToday);
    std::string date = kToday;
    for (std::size_t i = 0; i < DailyBoard::kKeptDays; ++i) {
        ASSERT_TRUE(board.record({date, 10, 1, 1}));
        date = game::DailyChallenge::daysBefore(date, 1);
    }
    EXPECT_FALSE(board.record({date, 99, 1, 1})) << "older than every kept day";
    EXPECT_FALSE(board.best(date));
    EXPECT_TRUE(board.record({"2026-12-25", 10, 1, 1}));
    EXPECT_TRUE(board.best("2026-12-25"));
    EXPECT_TRUE(board.best(kToday));
}

}  // namespace
