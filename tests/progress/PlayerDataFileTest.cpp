// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "SaveFixtures.h"
#include "platform/HostileFiles.h"
#include "progress/NrbfWriter.h"
#include "progress/PlayerDataFile.h"
#include "support/FullDisk.h"

using game::PlayerData;
using game::PlayerDataFile;
using namespace savefixtures;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Replaces the length-prefixed text `from` (shorter than 128 bytes) by `to`.
Bytes replaceText(Bytes bytes, std::string_view from, std::string_view to) {
    // The length byte is part of the needle, so a match is the whole stored text and not a piece
    // of a longer one. The replacement brings its own length byte, which keeps the stream
    // readable.
    Bytes needle{static_cast<std::uint8_t>(from.size())};
    needle.insert(needle.end(), from.begin(), from.end());
    Bytes patch{static_cast<std::uint8_t>(to.size())};
    patch.insert(patch.end(), to.begin(), to.end());
    // Searches from the start again after each change, until no match is left. This ends only if
    // the replacement does not itself contain the needle.
    for (;;) {
        auto it = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
        if (it == bytes.end()) return bytes;
        it = bytes.erase(it, it + static_cast<std::ptrdiff_t>(needle.size()));
        bytes.insert(it, patch.begin(), patch.end());
    }
}

struct FixtureCase {
    const char* file;
    // A function and not a stored record, so each record is built when its test runs and not while
    // the test parameters are set up.
    PlayerData (*record)();
};

class ExpectedFiles : public testing::TestWithParam<FixtureCase> {};

TEST_P(ExpectedFiles, WriterMatchesTheStandardFormatterAndReaderReadsIt) {
    Bytes expected = fixture(GetParam().file);
    PlayerData record = GetParam().record();
    // Compares byte for byte, so ids, record choice and order have to match the fixture, not just
    // the decoded values. The decoding below starts from the fixture too, so an error shared by
    // writer and reader cannot cancel out.
    EXPECT_EQ(PlayerDataFile::encode(record), expected);
    std::string error;
    auto decoded = PlayerDataFile::decode(expected, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, record);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ExpectedFiles,
                         testing::Values(FixtureCase{"new.dat", [] { return PlayerData{}; }},
                                         FixtureCase{"full.dat", full},
                                         FixtureCase{"many.dat", many},
                                         FixtureCase{"roomy.dat", roomy}),
                         [](const auto& info) {
                             // Test names may not contain a dot, so "full.dat" becomes "full". The
                             // part before the dot has to be unique among the fixtures.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(PlayerDataFile, ReadsFilesOfOtherLibrariesAndListTypes) {
    auto foreign = PlayerDataFile::decode(fixture("foreign.dat"));
    ASSERT_TRUE(foreign);
    EXPECT_EQ(*foreign, full());

    Bytes renamed = fixture("full.dat");
    // Both list types of the record are renamed. With System.String the old name is exactly 127
    // bytes long, the most that the single length byte of replaceText can hold.
    for (const char* type : {"System.String", "System.Int32"}) {
        std::string from = std::string("System.Collections.Generic.List`1[[") + type +
                           ", mscorlib, Version=4.0.0.0, Culture=neutral, "
                           "PublicKeyToken=b77a5c561934e089]]";
        std::string to = std::string("System.Collections.Generic.List`1[[") + type +
                         ", System.Private.CoreLib]]";
        renamed = replaceText(renamed, from, to);
    }
    // Without this check, a needle that matches nothing would leave the fixture as it was, and the
    // test would pass without trying another type name.
    ASSERT_NE(renamed, fixture("full.dat"));
    auto decoded = PlayerDataFile::decode(renamed);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, full());
}

TEST(PlayerDataFile, RoundTripsEveryField) {
    PlayerData data;
    data.currentLevel = 12;
    data.unlockedLevel = 41;
    data.HighestScore = 777;
    data.Gems = 31;
    data.DoubleShield = data.PowerupCollection = data.BoostingCombo = true;
    data.GemsMultiplier = data.ComboProtector = true;
    data.selectedCar = "Sports Car";
    auto decoded = PlayerDataFile::decode(PlayerDataFile::encode(data));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, data);
    // The lists were never filled, so this covers writing and reading lists without items.
    EXPECT_TRUE(decoded->purchasedCars.empty());
    EXPECT_TRUE(decoded->levelHits.empty());

    // The empty room of a list is written as runs of nulls, whose record changes past 255.
    for (int room : {1, 255, 256, 257}) {
        PlayerData roomy;
        // Two cars plus the given room. 255 is the largest run whose count fits in one byte, 256
        // and 257 need the wider record, and 1 is the shortest run.
        roomy.purchasedCars = game::SavedList<std::string>({"Default Car", "Bus"}, 2 + room, 9);
        auto back = PlayerDataFile::decode(PlayerDataFile::encode(roomy));
        ASSERT_TRUE(back) << room;
        EXPECT_EQ(*back, roomy) << room;
        // Capacity is checked separately because a list can hold the right cars and still have
        // lost its empty room.
        EXPECT_EQ(back->purchasedCars.capacity(), 2 + room);
    }

    // Saving what was loaded gives the same bytes, room and change counters included.
    for (const char* file : {"full.dat", "many.dat", "roomy.dat", "new.dat"}) {
        auto loaded = PlayerDataFile::decode(fixture(file));
        ASSERT_TRUE(loaded) << file;
        EXPECT_EQ(PlayerDataFile::encode(*loaded), fixture(file)) << file;
    }
}

TEST(PlayerDataFile, LoadsAndSavesRealFiles) {
    TempDir dir;
    auto path = dir.path() / "playerData.dat";

    // A missing file is a status of its own and not an error: the caller gets the data of a new
    // record, and loading does not create the file.
    auto missing = PlayerDataFile::load(path);
    EXPECT_EQ(missing.status, PlayerDataFile::Status::Missing);
    EXPECT_EQ(missing.data, PlayerData{});
    EXPECT_FALSE(engine::files::exists(path));

    std::string error;
    ASSERT_TRUE(PlayerDataFile::save(path, full(), &error)) << error;
    // Reads the raw bytes back, so the file on disk is compared with the fixture without relying
    // on load.
    EXPECT_EQ(engine::files::readFile(path), fixture("full.dat"));
    auto loaded = PlayerDataFile::load(path);
    EXPECT_EQ(loaded.status, PlayerDataFile::Status::Loaded);
    EXPECT_EQ(loaded.data, full());

    // A save cut short between writing and renaming leaves its temporary file behind;
    // the old file still loads and the next save goes through.
    ASSERT_TRUE(
        engine::files::writeFileAtomic(dir.path() / "playerData.dat.tmp-a1b2c3", "\x00\x01"));
    EXPECT_EQ(PlayerDataFile::load(path).data, full());
    ASSERT_TRUE(PlayerDataFile::save(path, many(), &error)) << error;
    EXPECT_EQ(PlayerDataFile::load(path).data, many());
}

// A save kept in a synced folder and linked into the data folder: each save reaches the
// synced file and the link stays a link, through a relative link, a chain of two and a link
// whose file is not there yet. A loop of links is refused and changes nothing.
TEST(PlayerDataFile, ASaveThroughALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path synced = dir.path() / "Synced";
    fs::create_directories(synced);
    const fs::path save = dir.path() / "playerData.dat";
    struct Case {
        const char* what;
        // Pairs are created in this order. A relative target counts from the folder of the link,
        // not from the working directory.
        std::vector<std::pair<fs::path, fs::path>> links;  // link, what it names
        fs::path file;
    };
    // In both cases the final file does not exist at first, so the first save has to create it
    // through the link and the second has to replace it.
    const Case cases[] = {
        {"relative", {{save, "Synced/save.dat"}}, synced / "save.dat"},
        {"absolute chain",
         {{save, dir.path() / "hop"}, {dir.path() / "hop", synced / "b.dat"}},
         synced / "b.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [link, to] : c.links) {
            // Removes the link itself and not what it leads to. The second case needs this because
            // the save path still holds the link of the first, and removing a missing path is no
            // error.
            fs::remove(link);
            fs::create_symlink(to, link);
        }
        for (const PlayerData& record : {full(), many()}) {
            std::string error;
            ASSERT_TRUE(PlayerDataFile::save(save, record, &error)) << error;
            // Renaming a new file onto the save path would replace the link with a plain file.
            // Loading from both the real file and the link shows that the data went to the target.
            EXPECT_TRUE(fs::is_symlink(save));
            EXPECT_EQ(PlayerDataFile::load(c.file).data, record);
            EXPECT_EQ(PlayerDataFile::load(save).data, record);
        }
        // Nothing is left beside the link or the file.
        EXPECT_FALSE(fs::exists(fs::path(save.string() + ".tmp")));
        EXPECT_FALSE(fs::exists(fs::path(c.file.string() + ".tmp")));
    }

    fs::remove(save);
    // The two links name each other, so following them never reaches a file. The save has to give
    // up with an error and leave the link in place.
    fs::create_symlink("loop", save);
    fs::create_symlink("playerData.dat", dir.path() / "loop");
    std::string error;
    EXPECT_FALSE(PlayerDataFile::save(save, full(), &error));
    EXPECT_NE(error.find("loop"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(save));
}

TEST(PlayerDataFile, AFailedSaveLeavesTheOldFile) {
    TempDir dir;
    auto path = dir.path() / "playerData.dat";
    ASSERT_TRUE(PlayerDataFile::save(path, full()));
    std::string error;
    {
        // The object lives only in this block, so the checks below run after it is gone. Its name
        // hides the function full() here, and the attempted save uses a different record so that a
        // partial replacement would be noticed.
        FullDisk full;
        EXPECT_FALSE(PlayerDataFile::save(path, many(), &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(engine::files::readFile(path), fixture("full.dat"));
    // The folder may hold nothing but the old save, so a failed attempt also has to clean up its
    // temporary file.
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"playerData.dat"});
}

TEST(PlayerDataFile, UnloadableFilesAreReportedAndMovedAsideUnchanged) {
    TempDir dir;
    auto path = dir.path() / "playerData.dat";
    Bytes cut = fixture("full.dat");
    // Half a save is a realistic damaged file: the beginning is valid and the end is missing.
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(engine::files::writeFileAtomic(path, cut.data(), cut.size()));

    auto corrupt = PlayerDataFile::load(path);
    EXPECT_EQ(corrupt.status, PlayerDataFile::Status::Corrupt);
    EXPECT_FALSE(corrupt.error.empty());
    // The caller still receives a usable new record, and the status tells it apart from a loaded
    // one.
    EXPECT_EQ(corrupt.data, PlayerData{});
    // Loading only reports the damage. Moving the file away is a separate call, made below, so
    // until then the player's bytes stay where they are.
    EXPECT_EQ(engine::files::readFile(path), cut) << "loading changes nothing on disk";

    EXPECT_EQ(engine::files::moveAside(path), dir.path() / "playerData.dat.corrupt");
    EXPECT_FALSE(engine::files::exists(path));
    EXPECT_EQ(engine::files::readFile(dir.path() / "playerData.dat.corrupt"), cut);

    // A second bad file never replaces the first one moved aside.
    ASSERT_TRUE(engine::files::writeFileAtomic(path, "junk"));
    // The first free name is taken, so with .corrupt in use the next file gets .corrupt.2, and the
    // earlier bytes are compared again afterwards.
    EXPECT_EQ(engine::files::moveAside(path), dir.path() / "playerData.dat.corrupt.2");
    EXPECT_EQ(engine::files::readFile(dir.path() / "playerData.dat.corrupt"), cut);

    // A folder where the file should be cannot be read.
    ASSERT_TRUE(engine::files::createDirectories(path));
    // The path is free again after the move, so a folder can take its place. Its status differs
    // from Corrupt because there were no bytes to judge.
    EXPECT_EQ(PlayerDataFile::load(path).status, PlayerDataFile::Status::Unreadable);
}

}  // namespace
