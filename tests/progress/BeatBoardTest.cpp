// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "music/BeatMapStore.h"
#include "platform/TempDataDir.h"
#include "progress/BeatBoard.h"

namespace {

namespace fs = std::filesystem;
using game::BeatBoard;

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

// The best run of each track and difficulty stays across a restart: a lower score, or the
// same score with no more stars, does not replace it.
TEST(BeatBoard, KeepsTheBestOfEachTrackAndDifficulty) {
    TempDataDir dir;
    const fs::path file = dir.path / BeatBoard::kFile;
    const std::string a = "00000000000000aa-10", b = "00000000000000bb-10";
    {
        BeatBoard board(file);
        EXPECT_TRUE(board.record(a, "Easy", {300, 1, "2026-12-24"}));
        EXPECT_TRUE(board.record(a, "Hard", {100, 3, "2026-12-24"}));
        EXPECT_TRUE(board.record(b, "Easy", {50, 0, "2026-12-20"}));
        EXPECT_FALSE(board.record(a, "Easy", {300, 1, "2026-12-25"}));
        EXPECT_TRUE(board.record(a, "Easy", {300, 2, "2026-12-25"}));
        // Refused: not a key, no difficulty, not a day, stars out of range.
        EXPECT_FALSE(board.record("song.ogg", "Easy", {1, 0, "2026-12-24"}));
        EXPECT_FALSE(board.record(a, "", {1, 0, "2026-12-24"}));
        EXPECT_FALSE(board.record(b, "Hard", {1, 0, "2026-02-30"}));
        EXPECT_FALSE(board.record(b, "Hard", {1, 4, "2026-12-24"}));
        ASSERT_TRUE(board.save());
    }
    BeatBoard board(file);
    ASSERT_TRUE(board.best(a, "Easy"));
    EXPECT_EQ(board.best(a, "Easy")->stars, 2);
    EXPECT_EQ(board.best(a, "Easy")->date, "2026-12-25");
    EXPECT_EQ(board.best(a, "Hard")->score, 100);
    EXPECT_FALSE(board.best(b, "Hard"));
    EXPECT_FALSE(board.record(a, "Easy", {299, 3, "2026-12-26"}));
    EXPECT_TRUE(board.record(a, "Easy", {301, 0, "2026-12-26"}));
}

// A broken file is set aside and the board starts empty; bad entries of a readable one are
// skipped while the good ones stay.
TEST(BeatBoard, BadFilesAndEntriesFallBackSafely) {
    TempDataDir dir;
    const fs::path file = dir.path / BeatBoard::kFile;
    write(file, "{\"tracks\": [1, 2");
    EXPECT_FALSE(BeatBoard(file).best("00000000000000aa-10", "Easy"));
    write(file, R"({"tracks": {
        "00000000000000aa-10": {"Easy": {"score": 10, "stars": 2, "date": "2026-12-24"},
                              "Hard": {"score": -1, "stars": 2, "date": "2026-12-24"}},
        "../../etc": {"Easy": {"score": 10, "stars": 2, "date": "2026-12-24"}},
        "00000000000000bb-10": {"Easy": {"score": 10, "stars": 9, "date": "2026-12-24"}}}})");
    BeatBoard board(file);
    EXPECT_EQ(board.best("00000000000000aa-10", "Easy")->score, 10);
    EXPECT_FALSE(board.best("00000000000000aa-10", "Hard"));
    EXPECT_FALSE(board.best("00000000000000bb-10", "Easy"));
}

// A track is known by its bytes: a copy elsewhere shares its key, a changed file does not,
// and the key read a share at a time is the key read at once.
TEST(BeatBoard, TracksAreKeyedByTheirBytes) {
    TempDataDir dir;
    std::string bytes(300000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    write(dir.path / "a.ogg", bytes);
    fs::create_directories(dir.path / "moved");
    write(dir.path / "moved" / "b.ogg", bytes);
    bytes[123456] ^= 1;
    write(dir.path / "c.ogg", bytes);
    const std::string key = BeatBoard::trackKey(dir.path / "a.ogg");
    EXPECT_EQ(key, key.substr(0, 16) + "-300000");
    // The key the track's beat map is stored under.
    EXPECT_EQ(game::BeatMapStore::keyOf(engine::files::ReadOnlyFile(dir.path / "a.ogg")), key);
    EXPECT_EQ(BeatBoard::trackKey(dir.path / "moved" / "b.ogg"), key);
    EXPECT_NE(BeatBoard::trackKey(dir.path / "c.ogg"), key);

    BeatBoard::KeyReader reader(dir.path / "a.ogg");
    int steps = 0;
    while (!reader.step(10000)) ++steps;
    EXPECT_GE(steps, 29);
    EXPECT_EQ(reader.key(), key);

    std::string error;
    EXPECT_EQ(BeatBoard::trackKey(dir.path / "missing.ogg", &error), "");
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(BeatBoard::trackKey(dir.path, &error), "");
    EXPECT_FALSE(error.empty());
}
