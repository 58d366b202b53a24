// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Files.h"
#include "platform/TempDataDir.h"
#include "progress/PlayerDataFile.h"

namespace {

// Runs the built ruvelta program as a child process on a temporary data folder and checks what
// --level does to the save file there. Both tests write playerData.dat first, start the game for
// two frames through shot(), then look at the exit status, the printed text and the folder. run()
// folds stderr into the returned text and leaves status untouched when the pipe can't be opened,
// so callers start it at -1.
std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    *status = pclose(pipe);
    return out;
}

std::string shot(const TempDataDir& dir, const std::string& extra, int* status) {
    return run(std::string(RUVELTA_BIN_DIR) + "/ruvelta --screenshot " +
                   (dir.path / "shot.png").string() + " --frames 2 --size 90x160 --data-dir " +
                   dir.path.string() + " " + extra,
               status);
}

TEST(LaunchLevel, LevelOptionSetsTheSavedCurrentLevelAndKeepsTheRest) {
    TempDataDir dir;
    game::PlayerData record;
    record.Gems = 321;
    record.unlockedLevel = 9;
    ASSERT_TRUE(game::PlayerDataFile::save(dir.path / "playerData.dat", record));
    int status = -1;
    std::string out = shot(dir, "--level 7", &status);
    ASSERT_EQ(status, 0) << out;
    // pclose has waited for the game to exit, so this reads what it left on disk.
    auto saved = game::PlayerDataFile::load(dir.path / "playerData.dat");
    EXPECT_EQ(saved.data.currentLevel, 7);
    EXPECT_EQ(saved.data.Gems, 321);
    EXPECT_EQ(saved.data.unlockedLevel, 9);

    // -2 lies below the accepted 1 to 40, so the run must end with a non-zero status and name that
    // range.
    out = shot(dir, "--level -2", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("--level wants a level from 1 to 40"), std::string::npos) << out;
}

TEST(LaunchLevel, AnUnreadableSaveIsNeverOverwrittenByTheLevelOption) {
    TempDataDir dir;
    const std::string junk = "not a save";
    ASSERT_TRUE(engine::files::writeFileAtomic(dir.path / "playerData.dat", junk));
    int status = -1;
    std::string out = shot(dir, "--level 3", &status);
    // A save that can't be read doesn't stop the launch: the game still exits with 0.
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("level 3 is played but not saved"), std::string::npos) << out;
    // The game's own loader then keeps the unreadable file aside.
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        if (entry.path().filename().string().find(".corrupt") != std::string::npos)
            keptAside = true;
    EXPECT_TRUE(keptAside);
}

}  // namespace
