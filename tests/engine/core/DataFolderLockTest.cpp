// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/DataFolderLock.h"
#include "engine/core/Files.h"
#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"

using engine::DataFolderLock;
namespace fs = std::filesystem;

namespace {

// Locks of one folder taken through separate opens exclude each other as two processes'
// would; the holder's id is named and the lock is free again once the holder is gone.
TEST(DataFolderLock, OneHolderAtATimeNamedToTheOthers) {
    TempDataDir dir;
    const fs::path folder = dir.path / "new" / "data";
    {
        DataFolderLock first(folder);
        ASSERT_EQ(first.state(), DataFolderLock::State::Held) << first.error();
        DataFolderLock second(folder);
        EXPECT_EQ(second.state(), DataFolderLock::State::InUse);
        EXPECT_EQ(second.holder(), ::getpid());
        EXPECT_NE(second.inUse().find("process " + std::to_string(::getpid())), std::string::npos)
            << second.inUse();
        DataFolderLock other(dir.path / "other");
        EXPECT_EQ(other.state(), DataFolderLock::State::Held) << "another folder is free";
    }
    DataFolderLock again(folder);
    EXPECT_EQ(again.state(), DataFolderLock::State::Held) << "released with its holder";
}

// Only a folder a game has used is checked without being written to.
TEST(DataFolderLock, OnlyWhenPresentLeavesAnUnusedFolderAlone) {
    TempDataDir dir;
    DataFolderLock unused(dir.path, DataFolderLock::Create::OnlyWhenPresent);
    EXPECT_EQ(unused.state(), DataFolderLock::State::Unlocked);
    EXPECT_EQ(folderNames(dir.path), std::vector<std::string>{});
    DataFolderLock game(dir.path);
    DataFolderLock tool(dir.path, DataFolderLock::Create::OnlyWhenPresent);
    EXPECT_EQ(tool.state(), DataFolderLock::State::InUse);
}

// Whatever stands at the lock file's name is never waited on; the game goes on unguarded.
TEST(DataFolderLock, WhatIsNoLockFileLeavesTheFolderUnlockedAtOnce) {
    TempDataDir dir;
    for (Hostile kind : {Hostile::Fifo, Hostile::Folder}) {
        SCOPED_TRACE(hostileName(kind));
        const fs::path file = dir.path / DataFolderLock::kFile;
        fs::remove_all(file);
        makeHostile(file, kind);
        DataFolderLock lock(dir.path);
        EXPECT_EQ(lock.state(), DataFolderLock::State::Unlocked);
        EXPECT_FALSE(lock.error().empty());
    }
    std::ofstream(dir.path / "blocker") << "x";
    DataFolderLock blocked(dir.path / "blocker" / "data");
    EXPECT_EQ(blocked.state(), DataFolderLock::State::Unlocked);
}

}  // namespace
