#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("ruvelta-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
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
    ~LogCapture() { Log::setSink({}); }
};

TEST(Settings, RoundTripWithDefaults) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    {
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

TEST(Settings, CorruptFileReadsAsDefaultsIsLoggedAndKeptUntilTheNextSave) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    for (std::string junk : {std::string("{\"floats\": {\"Quality\": 0.5"),
                             std::string("\x00\xff\x13", 3), std::string("[1,2,3]")}) {
        { std::ofstream(file, std::ios::binary) << junk; }
        LogCapture log;
        Settings s(file);
        EXPECT_FLOAT_EQ(s.getFloat("Quality", 0.2f), 0.2f);
        EXPECT_EQ(log.warnings.size(), 1u);
        EXPECT_EQ(*files::readText(file), junk) << "not overwritten by reading";
        s.setFloat("Quality", 1.0f);
        EXPECT_TRUE(s.save());
        EXPECT_FLOAT_EQ(Settings(file).getFloat("Quality"), 1.0f);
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
    EXPECT_FALSE(blocked.save());
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(blocked.getInt("X"), 1);
}

}  // namespace
