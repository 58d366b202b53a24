// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalAchievements.h"

using engine::LocalAchievements;
namespace fs = std::filesystem;

namespace {

// "second" is the entry the rows damage, and "first" is the control that must come through
// untouched. The 2 steps differ from the default 0, so a lost value shows.
nlohmann::json twoAchievements() {
    return {{"achievements",
             {{"first", {{"steps", 0}, {"unlocked", true}, {"unlockedAt", "2026-01-01T00:00:00Z"}}},
              {"second", {{"steps", 2}, {"unlocked", false}, {"unlockedAt", ""}}}}}};
}

// Each field by JSON type: a field that cannot be read keeps its default, the other fields
// and the other achievement are kept, and a copy of the file as it was stays beside it.
TEST(LocalAchievements, EachFieldIsTakenByItsTypeAndTheRestKept) {
    // One altered document, what "second" should read as afterwards, and whether loading should
    // count the file as damaged.
    struct Row {
        std::string name;
        nlohmann::json doc;
        LocalAchievements::Progress second;
        bool damaged;
    };
    const LocalAchievements::Progress kept{2, false, ""};
    std::vector<Row> rows;
    for (const auto& [type, value] : jsonTypes()) {
        // Starts from a fresh document each time, so a row differs from the good file in one field
        // only.
        const auto with = [&](const char* field) {
            nlohmann::json doc = twoAchievements();
            doc["achievements"]["second"][field] = value;
            return doc;
        };
        // Steps of a wrong type fall back to 0, not to the 2 that was stored before.
        rows.push_back({"steps as " + type,
                        with("steps"),
                        {type == "number" ? 7 : 0, false, ""},
                        type != "number"});
        // Only a real bool unlocks; a number or a string is not converted to one.
        rows.push_back(
            {"unlocked as " + type, with("unlocked"), {2, type == "bool", ""}, type != "bool"});
        rows.push_back({"unlockedAt as " + type,
                        with("unlockedAt"),
                        {2, false, type == "string" ? "text" : ""},
                        type != "string"});
    }
    // The right type is not enough, the value must also fit: 2^40 and UINT64_MAX are too large for
    // an int, -1 fits an int but is no step count, and INT_MAX is the largest value kept.
    for (const auto& [steps, fits] : {std::pair{nlohmann::json(std::int64_t{1} << 40), false},
                                      {nlohmann::json(UINT64_MAX), false},
                                      {nlohmann::json(-1), false},
                                      {nlohmann::json(INT_MAX), true}}) {
        nlohmann::json doc = twoAchievements();
        doc["achievements"]["second"]["steps"] = steps;
        // The value is converted to int only where it fits, since get<int>() would narrow a larger
        // one without an error.
        rows.push_back(
            {"steps " + steps.dump(), doc, {fits ? steps.get<int>() : 0, false, ""}, !fits});
    }
    TempDataDir dir;
    const fs::path file = dir.path / "achievements.json";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = writeAlone(dir.path, file, row.doc);
        // Has to exist before the next line, because the file is read, and warned about, in the
        // constructor.
        LogCapture log;
        LocalAchievements all(file);
        EXPECT_TRUE(all.progress("first").unlocked);
        EXPECT_EQ(all.progress("first").unlockedAt, "2026-01-01T00:00:00Z");
        const LocalAchievements::Progress second = all.progress("second");
        EXPECT_EQ(second.steps, row.second.steps);
        EXPECT_EQ(second.unlocked, row.second.unlocked);
        EXPECT_EQ(second.unlockedAt, row.second.unlockedAt);
        expectSetAside(file, text, log.warnings.size(), row.damaged);
        // Only a load that dropped something leaves unsaved changes; a good file is not rewritten.
        EXPECT_EQ(all.dirty(), row.damaged) << "what was read is written back soon";
    }
}

TEST(LocalAchievements, AnUnusableFileIsMovedAsideNeverOverAnEarlierCopy) {
    TempDataDir dir;
    const fs::path file = dir.path / "achievements.json";
    { std::ofstream(file.string() + ".corrupt") << "earlier"; }
    std::vector<std::pair<std::string, std::function<void()>>> rows;
    // The kind is captured by value because the lambda runs after this loop has ended.
    for (Hostile kind : kHostileKinds)
        rows.emplace_back(hostileName(kind), [&, kind] { makeHostile(file, kind); });
    // The byte 0xff cannot occur in UTF-8, so the braces and quotes are right but the text is not.
    rows.emplace_back(
        "bad UTF-8", [&] { std::ofstream(file) << "{\"achievements\":{\"\xff\":{\"steps\":1}}}"; });
    // Valid JSON with the wrong shape counts as unusable too.
    rows.emplace_back("achievements as an array",
                      [&] { std::ofstream(file) << R"({"achievements":[1]})"; });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].first);
        // The save at the end of the previous round left a good file here. Only that path is
        // cleared, so the copies set aside pile up from round to round.
        fs::remove_all(file);
        rows[i].second();
        LogCapture log;
        LocalAchievements all(file);
        EXPECT_EQ(all.progress("first").steps, 0);
        EXPECT_EQ(log.warnings.size(), 1u);
        // The copy planted at the start plus one for each round so far: the first round, with i at
        // 0, expects 2.
        EXPECT_EQ(asideCopies(file).size(), i + 2);
        all.unlock("first", 0, "now");
        // Saving must work at the same path once the unusable file is out of the way, and the next
        // line reads the result back through a new object.
        ASSERT_TRUE(all.save());
        EXPECT_TRUE(LocalAchievements(file).progress("first").unlocked);
    }
    // The planted copy had the first name a new copy would want, so its old content shows that
    // later copies took other names.
    EXPECT_EQ(*engine::files::readText(file.string() + ".corrupt"), "earlier");
}

}  // namespace
