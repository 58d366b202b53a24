#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"
#include "progress/DailyBoard.h"

namespace {

namespace fs = std::filesystem;
using game::DailyBoard;

// The best of each day stays across a restart: a lower or equal later score does not
// replace it, a higher one does, with its own gems and stars.
TEST(DailyBoard, KeepsTheBestOfEachDayAcrossARestart) {
    TempDataDir dir;
    const fs::path file = dir.path / "dailyBoard.json";
    {
        DailyBoard board(file);
        EXPECT_TRUE(board.record({"2026-12-24", 300, 12, 1}));
        EXPECT_TRUE(board.record({"2026-12-20", 900, 40, 3}));
        EXPECT_TRUE(board.record({"2026-12-17", 5000, 1, 0}));
        EXPECT_FALSE(board.record({"2026-12-24", 300, 99, 3}));
        EXPECT_FALSE(board.record({"2026-02-30", 1, 0, 0}));
        ASSERT_TRUE(board.save());
    }
    DailyBoard board(file);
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
        DailyBoard board(file);
        EXPECT_FALSE(board.best("2026-12-24"));
        EXPECT_EQ(log.warnings.size(), 1u);
        EXPECT_TRUE(board.record({"2026-12-24", 10, 1, 0}));
        ASSERT_TRUE(board.save());
        EXPECT_EQ(DailyBoard(file).best("2026-12-24")->score, 10);
    }
    for (Hostile kind : kHostileKinds) {
        SCOPED_TRACE(hostileName(kind));
        fs::remove_all(file);
        makeHostile(file, kind);
        LogCapture log;
        DailyBoard board(file);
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
    DailyBoard board(file);
    EXPECT_EQ(board.best("2026-12-24")->score, 40);
    EXPECT_EQ(board.bestOfDays("2026-12-24", 30)->date, "2026-12-24");
    EXPECT_EQ(log.warnings.size(), 1u);
}

}  // namespace
