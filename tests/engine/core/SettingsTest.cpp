// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/HostileFiles.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps test processes running side by side apart, and the test name does
        // the same for tests within one process.
        path = fs::temp_directory_path() /
               ("ruvelta-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that crashed could carry the same
        // name; its files would upset the counts of copies set aside.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        // The overload taking an error code does not throw for file system errors; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct LogCapture {
    std::vector<std::string> warnings;
    LogCapture() {
        Log::setSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Warning) warnings.emplace_back(line);
        });
    }
    // The sink holds a pointer to this object, so it has to be replaced before the vector goes
    // away.
    ~LogCapture() { Log::setSink({}); }
};

TEST(Settings, RoundTripWithDefaults) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    {
        // The inner scope ends this instance before the file is opened again, so the reads further
        // down depend on what save() wrote.
        Settings s(file);
        EXPECT_FLOAT_EQ(s.getFloat("Quality", 0.2f), 0.2f);
        EXPECT_EQ(s.getString("ExternalMusicPath", "NotSet"), "NotSet");
        s.setFloat("Quality", 0.6f);
        s.setInt("MY_REWARD_KEY", 3);
        s.setString("ExternalMusicPath", "/home/ü/Music");
        EXPECT_TRUE(s.save());
    }
    Settings s(file);
    EXPECT_FLOAT_EQ(s.getFloat("Quality", 0.2f), 0.6f);
    EXPECT_EQ(s.getInt("MY_REWARD_KEY"), 3);
    EXPECT_EQ(s.getString("ExternalMusicPath"), "/home/ü/Music");
    EXPECT_FALSE(s.hasKey("LastReward"));
    s.deleteKey("Quality");
    EXPECT_FLOAT_EQ(s.getFloat("Quality", -1.0f), -1.0f);

    // A float changed and not saved at once is written by the save of a clean exit.
    {
        Settings changed(file);
        changed.setFloat("Quality", 0.9f);
        EXPECT_TRUE(changed.saveIfChanged());
    }
    EXPECT_FLOAT_EQ(Settings(file).getFloat("Quality"), 0.9f);
}

// A file that is no settings at all is set aside, never overwritten by the next save; an
// earlier copy set aside is never replaced.
TEST(Settings, AnUnusableFileIsSetAsideAndTheDefaultsUsed) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    { std::ofstream(dir.path / "settings.json.corrupt") << "earlier"; }
    // The second case needs its explicit length, because its first byte is zero and would
    // otherwise end the string at once. The third is valid JSON but not an object, and the last
    // has the right shape but holds a byte that is not UTF-8.
    const std::string cases[] = {"{\"floats\": {\"Quality\": 0.5", std::string("\x00\xff\x13", 3),
                                 "[1,2,3]", "{\"strings\": {\"S\": \"\xff\"}}"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string& junk = cases[i];
        SCOPED_TRACE(i);
        { std::ofstream(file, std::ios::binary) << junk; }
        LogCapture log;
        Settings s(file);
        EXPECT_FLOAT_EQ(s.getFloat("Quality", 0.2f), 0.2f);
        EXPECT_EQ(log.warnings.size(), 1u);
        EXPECT_FALSE(files::exists(file));
        // The plain ".corrupt" name is taken by the earlier copy, so numbering starts at 2: case 0
        // lands in ".corrupt.2" and case 3 in ".corrupt.5". The folder is not emptied between
        // cases, which is why the number keeps growing.
        const fs::path aside = dir.path / ("settings.json.corrupt." + std::to_string(i + 2));
        EXPECT_EQ(*files::readText(aside), junk);
        s.setFloat("Quality", 1.0f);
        EXPECT_TRUE(s.save());
        EXPECT_FLOAT_EQ(Settings(file).getFloat("Quality"), 1.0f);
    }
    EXPECT_EQ(*files::readText(dir.path / "settings.json.corrupt"), "earlier");
    for (Hostile kind : kHostileKinds) {
        SCOPED_TRACE(hostileName(kind));
        // The previous round saved a good file under this name. remove_all also copes with a
        // folder that has contents, where a plain remove would fail.
        fs::remove_all(file);
        makeHostile(file, kind);
        LogCapture log;
        Settings s(file);
        EXPECT_EQ(log.warnings.size(), 1u);
        EXPECT_FALSE(s.hasKey("Quality"));
        s.setInt("AnalyticsEnabled", 0);
        EXPECT_TRUE(s.save());
        EXPECT_EQ(Settings(file).getInt("AnalyticsEnabled", 1), 0);
    }
    // One copy per junk case, one per hostile kind, and the earlier one: a lower total would mean
    // that one copy had replaced another.
    EXPECT_EQ(asideCopies(file).size(), std::size(cases) + std::size(kHostileKinds) + 1);
}

// Every value is taken by its type and range on its own: one that cannot be read keeps its
// default, the others are kept, and a copy of the file as it was stays beside it.
TEST(Settings, EachValueOfTheWrongTypeIsSkippedAndTheRestKept) {
    struct Field {
        const char* section;
        const char* key;
        // Compared with the type names that jsonTypes() yields, so the spelling must match them
        // exactly; the one equal name marks the row that has to be read.
        const char* rightType;
    };
    const Field fields[] = {
        {"floats", "Quality", "number"}, {"ints", "X", "number"}, {"strings", "S", "string"}};
    // Builds a fresh document for each row, so damage done to one value cannot leak into the next.
    // Each section has one value to damage and one sibling that must survive.
    const auto base = [] {
        return nlohmann::json{{"floats", {{"Quality", 0.5}, {"Other", 0.25}}},
                              {"ints", {{"X", 3}, {"Y", 4}}},
                              {"strings", {{"S", "s"}, {"T", "t"}}}};
    };
    const auto siblingsKept = [](const Settings& s) {
        EXPECT_FLOAT_EQ(s.getFloat("Other"), 0.25f);
        EXPECT_EQ(s.getInt("Y"), 4);
        EXPECT_EQ(s.getString("T"), "t");
    };
    struct Row {
        std::string name;
        nlohmann::json doc;
        const char* key;
        bool read;
    };
    std::vector<Row> rows;
    for (const Field& f : fields) {
        for (const auto& [type, value] : jsonTypes()) {
            nlohmann::json doc = base();
            doc[f.section][f.key] = value;
            rows.push_back({std::string(f.key) + " as " + type, doc, f.key, type == f.rightType});
        }
    }
    // Right type, wrong size: 1e39 is above the largest float, about 3.4e38, while 2^40,
    // UINT64_MAX and -1e10 all lie outside a 32-bit int.
    const std::pair<const char*, nlohmann::json> outOfRange[] = {
        {"Quality", 1e39}, {"X", std::int64_t{1} << 40}, {"X", UINT64_MAX}, {"X", -1e10}};
    for (const auto& [key, value] : outOfRange) {
        nlohmann::json doc = base();
        // The key is a plain character pointer; making one side a std::string compares the text
        // instead of the addresses.
        doc[key == std::string("Quality") ? "floats" : "ints"][key] = value;
        rows.push_back({std::string(key) + " = " + value.dump(), doc, key, false});
    }
    TempDir dir;
    const fs::path file = dir.path / "settings.json";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = writeAlone(dir.path, file, row.doc);
        LogCapture log;
        Settings s(file);
        siblingsKept(s);
        // hasKey tells a refused value from a stored one that happens to equal the default, which
        // a getter could not.
        EXPECT_EQ(s.hasKey(row.key), row.read);
        expectSetAside(file, text, log.warnings.size(), !row.read);
        EXPECT_EQ(*files::readText(file), text) << "the file stays until a save";
    }
    // A whole section of the wrong type: its values keep their defaults, the rest are read.
    for (const auto& [type, value] : jsonTypes()) {
        if (type == "object") continue;
        SCOPED_TRACE("ints as " + type);
        // Emptying the folder lets each type expect exactly one copy, whatever the rounds before
        // it left behind.
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
        nlohmann::json doc = base();
        doc["ints"] = value;
        { std::ofstream(file) << doc.dump(); }
        Settings s(file);
        EXPECT_FALSE(s.hasKey("Y"));
        EXPECT_EQ(s.getString("T"), "t");
        EXPECT_EQ(asideCopies(file).size(), 1u);
    }
}

// Sections of a later version or of another tool survive a save untouched; a section
// nested past the store's depth bound is dropped with a copy of the file kept.
TEST(Settings, SectionsItDoesNotKnowAreWrittenBackAsTheyWere) {
    TempDir dir;
    const fs::path file = dir.path / "settings.json";
    const nlohmann::json later = {
        {"bools", {{"Haptics", true}}}, {"lists", {{"Recent", {"a", "b"}}}}, {"version", 3}};
    nlohmann::json doc = later;
    doc["ints"] = {{"X", 1}};
    writeAlone(dir.path, file, doc);
    {
        LogCapture log;
        Settings s(file);
        EXPECT_TRUE(log.warnings.empty()) << "nothing was skipped";
        s.setInt("X", 2);
        ASSERT_TRUE(s.save());
    }
    const nlohmann::json saved = nlohmann::json::parse(*files::readText(file));
    for (const auto& [name, value] : later.items()) EXPECT_EQ(saved[name], value) << name;
    EXPECT_EQ(saved["ints"]["X"], 2);
    EXPECT_TRUE(asideCopies(file).empty());

    // 100,000 levels of brackets: read without a deep copy, written back without them.
    std::string deep = R"({"ints":{"X":5},"nest":)";
    deep += std::string(100000, '[') + std::string(100000, ']') + "}";
    fs::remove_all(dir.path);
    fs::create_directories(dir.path);
    { std::ofstream(file) << deep; }
    LogCapture log;
    Settings s(file);
    EXPECT_EQ(s.getInt("X"), 5);
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(asideCopies(file).size(), 1u) << "the deep file is kept in a copy";
    ASSERT_TRUE(s.save());
    EXPECT_LT(files::fileSize(file).value_or(0), 1000u);
    EXPECT_EQ(Settings(file).getInt("X"), 5);
}

// A folder path may hold any bytes: it is stored so that it reads back the same.
TEST(Settings, StringsThatAreNotUtf8ReadBackAsTheSameBytes) {
    TempDir dir;
    const fs::path file = dir.path / "settings.json";
    // The length of 4 keeps the zero byte inside the second path. The valid "/ok/" path must stay
    // last, because the check after the loop reads the file that the final round leaves.
    const std::string paths[] = {"/home/\xff\xfe/Music", std::string("/a\0b", 4),   "/x/\xc3",
                                 "/over/\xc0\xaf",       "/surrogate/\xed\xa0\x80", "/ok/\xc3\xa9"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Settings s(file);
        s.setString("ExternalMusicPath", path);
        ASSERT_TRUE(s.save());
        EXPECT_EQ(Settings(file).getString("ExternalMusicPath"), path);
        // The parser rejects strings that are not UTF-8, so this fails if the raw bytes were
        // written out unescaped.
        EXPECT_TRUE(nlohmann::json::accept(*files::readText(file)));
    }
    EXPECT_EQ(nlohmann::json::parse(*files::readText(file))["strings"]["ExternalMusicPath"],
              "/ok/\xc3\xa9")
        << "valid UTF-8 stays a plain string";
}

TEST(Settings, ARangedReadClampsStoredValuesButNotTheFallback) {
    TempDir dir;
    Settings s(dir.path / "settings.json");
    // Nothing is stored yet, so the fallback of -1 comes back although it lies outside 0 to 1; a
    // caller can use such a value to mean "not set".
    EXPECT_FLOAT_EQ(s.getFloat("Quality", -1.0f, 0.0f, 1.0f), -1.0f);
    for (auto [stored, read] : {std::pair{1e30f, 1.0f}, {-3.0f, 0.0f}, {0.4f, 0.4f}}) {
        s.setFloat("Quality", stored);
        EXPECT_FLOAT_EQ(s.getFloat("Quality", 0.2f, 0.0f, 1.0f), read);
    }
}

// An unwritable data folder: a file stands where the folder should be (root writes anywhere
// else), so the save fails, is logged once, and the values stay in memory.
TEST(Settings, MissingFolderIsCreatedAndAnUnwritableOneIsLoggedOnce) {
    TempDir dir;
    Settings nested(dir.path / "a" / "b" / "settings.json");
    nested.setInt("X", 1);
    EXPECT_TRUE(nested.save());
    { std::ofstream(dir.path / "blocker") << "x"; }
    LogCapture log;
    Settings blocked(dir.path / "blocker" / "settings.json");
    blocked.setInt("X", 1);
    EXPECT_FALSE(blocked.save());
    // The second save must fail as well, yet add no line: the count below covers construction and
    // both attempts.
    EXPECT_FALSE(blocked.save());
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(blocked.getInt("X"), 1);
}

}  // namespace
