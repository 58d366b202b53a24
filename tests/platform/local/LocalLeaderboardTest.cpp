// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalLeaderboard.h"

using engine::LocalLeaderboard;
namespace fs = std::filesystem;

namespace {

// Feeds the local leaderboard damaged files and checks what it keeps, what it sets aside and what
// it writes back. Each case puts a file on disk, constructs a LocalLeaderboard on it and looks at
// the scores, the warnings and the .corrupt copies next to it. Damage inside single entries costs
// as little as possible, while a file that is unusable as a whole is moved away and the board
// starts empty. The document built here is the sound starting point: "ann" stays untouched and the
// cases spoil the second entry, "bo".
nlohmann::json twoScores() {
    return {{"leaderboards",
             {{"b",
               {{{"score", 9}, {"player", "ann"}, {"date", "2026-01-01T00:00:00Z"}},
                {{"score", 5}, {"player", "bo"}, {"date", "2026-01-02T00:00:00Z"}}}}}}};
}

// Each field of a score by JSON type: the first score always survives; the second keeps
// every field it can read, loses only its score's row when the score is unreadable, and a
// copy of the file as it was stays beside it whenever something was skipped.
TEST(LocalLeaderboard, EachFieldIsTakenByItsTypeAndTheRestKept) {
    struct Row {
        std::string name;
        nlohmann::json doc;
        bool secondKept;
        std::string player;
        bool damaged;
    };
    std::vector<Row> rows;
    for (const char* field : {"score", "player", "date"}) {
        for (const auto& [type, value] : jsonTypes()) {
            nlohmann::json doc = twoScores();
            doc["leaderboards"]["b"][1][field] = value;
            // Only a number suits the score, and only a string the other two. A date given as a
            // number, for example, makes the row damaged but keeps the second score with its
            // player "bo"; a score given as a string drops that entry; a player of the wrong type
            // leaves an empty name.
            const bool right = type == (field == std::string("score") ? "number" : "string");
            const bool isScore = field == std::string("score");
            const std::string player =
                field == std::string("player") ? (right ? "text" : "") : "bo";
            rows.push_back(
                {std::string(field) + " as " + type, doc, !isScore || right, player, !right});
        }
    }
    // A score must fit a signed 64-bit integer. Both ends of that range are kept, the largest even
    // when held as unsigned, while a larger value or a fraction is refused, not clamped or
    // rounded.
    for (const auto& [score, fits] : {std::pair{nlohmann::json(UINT64_MAX), false},
                                      {nlohmann::json(std::uint64_t{INT64_MAX}), true},
                                      {nlohmann::json(INT64_MIN), true},
                                      {nlohmann::json(5.5), false}}) {
        nlohmann::json doc = twoScores();
        doc["leaderboards"]["b"][1]["score"] = score;
        rows.push_back({"score " + score.dump(), doc, fits, "bo", !fits});
    }
    // The whole entry is replaced here, so there is no score to read and the entry goes, even when
    // the replacement is an object.
    for (const auto& [type, value] : jsonTypes()) {
        nlohmann::json doc = twoScores();
        doc["leaderboards"]["b"][1] = value;
        rows.push_back({"a score as " + type, doc, false, "", true});
    }
    TempDataDir dir;
    const fs::path file = dir.path / "leaderboard.json";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = writeAlone(dir.path, file, row.doc);
        LogCapture log;
        LocalLeaderboard board(file);
        const auto& scores = board.scores("b");
        ASSERT_EQ(scores.size(), row.secondKept ? 2u : 1u);
        // The second score may rank above ann's 9, as INT64_MAX does, so the entries are told
        // apart by name and not by position.
        const LocalLeaderboard::Entry& first = scores[0].player == "ann" ? scores[0] : scores[1];
        EXPECT_EQ(first.score, 9);
        EXPECT_EQ(first.date, "2026-01-01T00:00:00Z");
        if (row.secondKept) {
            const LocalLeaderboard::Entry& second = &first == &scores[0] ? scores[1] : scores[0];
            EXPECT_EQ(second.player, row.player);
        }
        expectSetAside(file, text, log.warnings.size(), row.damaged);
        EXPECT_EQ(board.dirty(), row.damaged) << "what was read is written back soon";
    }
}

// A file that cannot be used at all is moved aside, after any earlier copy, and the board
// starts empty; the next save writes a good file.
TEST(LocalLeaderboard, AnUnusableFileIsMovedAsideNeverOverAnEarlierCopy) {
    TempDataDir dir;
    const fs::path file = dir.path / "leaderboard.json";
    { std::ofstream(file.string() + ".corrupt") << "earlier"; }
    struct Row {
        std::string name;
        std::function<void()> make;
    };
    std::vector<Row> rows;
    for (Hostile kind : kHostileKinds)
        rows.push_back({hostileName(kind), [&, kind] { makeHostile(file, kind); }});
    // Well-formed JSON but for the bytes FF and FE, which never occur in UTF-8.
    rows.push_back({"bad UTF-8", [&] {
                        std::ofstream(file) << R"({"leaderboards":{"b":[{"score":1,"player":")"
                                            << "\xff\xfe"
                                            << R"("}]}})";
                    }});
    for (const auto& [type, value] : jsonTypes()) {
        // An object is the right type for this key, so it would not make the file unusable.
        if (type == "object") continue;
        rows.push_back({"leaderboards as " + type, [&, value = value] {
                            std::ofstream(file) << nlohmann::json{{"leaderboards", value}}.dump();
                        }});
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // Clears the good file saved by the previous row; the copies set aside stay and add up.
        fs::remove_all(file);
        rows[i].make();
        LogCapture log;
        LocalLeaderboard board(file);
        EXPECT_TRUE(board.scores("b").empty());
        EXPECT_EQ(log.warnings.size(), 1u);
        // symlink_status() looks at the name itself, so even a link to nowhere left in place would
        // be noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        // The earlier copy plus one for each row so far: 2 when i is 0, 3 when i is 1.
        EXPECT_EQ(asideCopies(file).size(), i + 2);
        ASSERT_TRUE(board.report("b", {3, "me", "today"}));
        ASSERT_TRUE(board.save());
        EXPECT_EQ(LocalLeaderboard(file).scores("b").at(0).score, 3);
    }
    EXPECT_EQ(*engine::files::readText(file.string() + ".corrupt"), "earlier");
}

// A player name is bytes from the system; one that is not UTF-8 is stored and read back
// unchanged instead of stopping the save.
TEST(LocalLeaderboard, NamesThatAreNotUtf8ReadBackUnchanged) {
    TempDataDir dir;
    const fs::path file = dir.path / "leaderboard.json";
    LocalLeaderboard board(file);
    // The byte F6 is not valid in UTF-8, and nlohmann::json by default throws when asked to write
    // such a string, so the name needs its own treatment to get through save() and back.
    board.report("b", {12, "j\xf6rg", "2026-01-01T00:00:00Z"});
    ASSERT_TRUE(board.save());
    EXPECT_EQ(LocalLeaderboard(file).scores("b").at(0).player, "j\xf6rg");
}

}  // namespace
