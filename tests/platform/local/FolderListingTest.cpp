// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/TempDataDir.h"
#include "platform/local/FolderListing.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(FolderListing, SortsNamesForPeople) {
    // Digit runs count as numbers and case is ignored: "Disc 2" comes before "disc 10", and "Disc
    // 02b" sits between them because 02 equals 2 and the extra letter decides.
    std::vector<std::string> names{"disc 10", "Disc 2", "alpha", "Zeta", "disc 1", "Beta",
                                   "_misc",   "01",     "1",     "2",    "10",     "Disc 02b"};
    // std::sort does not keep the order of equal elements, so "01" and "1", equal as numbers, need
    // a fixed order of their own.
    std::sort(names.begin(), names.end(), FolderListing::lessForPeople);
    EXPECT_EQ(names, (std::vector<std::string>{"01", "1", "2", "10", "_misc", "alpha", "Beta",
                                               "disc 1", "Disc 2", "Disc 02b", "disc 10", "Zeta"}));
}

TEST(FolderListing, ListsVisibleSubFoldersInTheOrderPeopleLookForThem) {
    TempDataDir dir;
    for (const char* name : {"Rock", "ambient", ".hidden", "Album 10", "Album 9", "Empty"})
        fs::create_directories(dir.path / name);
    for (const char* name : {"song.ogg", ".secret.ogg", "Folder link"})
        std::ofstream(dir.path / name) << "x";
    // The name has to be free before a link can be made under it.
    fs::remove(dir.path / "Folder link");
    // A link to a folder is listed like a folder, while the plain files above are left out.
    fs::create_directory_symlink(dir.path / "Rock", dir.path / "Folder link");

    FolderListing listing = FolderListing::read(dir.path);
    ASSERT_TRUE(listing.readable()) << listing.error();
    EXPECT_EQ(listing.folder(), dir.path);
    EXPECT_EQ(listing.folders(), (std::vector<std::string>{"Album 9", "Album 10", "ambient",
                                                           "Empty", "Folder link", "Rock"}));

    // An empty folder is a successful read with no names, which callers can tell from a failed one
    // by readable().
    FolderListing empty = FolderListing::read(dir.path / "Empty");
    EXPECT_TRUE(empty.readable());
    EXPECT_TRUE(empty.folders().empty());

    for (const fs::path& bad : {dir.path / "gone", dir.path / "song.ogg"}) {
        FolderListing none = FolderListing::read(bad);
        EXPECT_FALSE(none.readable()) << bad;
        EXPECT_FALSE(none.error().empty()) << bad;
        // The error leaves out the path, so a caller can put its own name for the folder in front.
        EXPECT_EQ(none.error().find(bad.string()), std::string::npos) << "the reason alone";
    }
    // Permissions do not stop root from reading, so this check would fail there.
    if (::geteuid() != 0) {
        fs::permissions(dir.path / "Rock", fs::perms::none);
        EXPECT_FALSE(FolderListing::read(dir.path / "Rock").readable());
        // Given back so that the removal at the end of the test can look inside the folder.
        fs::permissions(dir.path / "Rock", fs::perms::owner_all);
    }
}
