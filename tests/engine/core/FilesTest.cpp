/*
 * Runs the file helpers against real files in temporary folders: size-limited reads, writes that
 * go through a temporary name, appends, and setting a file aside under a numbered name. Folders,
 * missing paths and FIFOs must come back as ordinary failures. A stored read tells Missing from
 * Unusable, while a plain read just gives an empty result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Files.h"
#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(Files, ReadsRegularFilesWithinTheLimitAndRefusesTheRest) {
    // The process id keeps parallel runs apart; clearing the folder first drops what an earlier
    // run with the same id left.
    fs::path dir = fs::temp_directory_path() / ("ruvelta-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // The explicit length carries the zero byte along; without it the string would end after
    // "hello", at 5 bytes instead of 11.
    ASSERT_TRUE(files::writeFileAtomic(dir / "a.bin", std::string("hello\0world", 11)));
    auto bytes = files::readFile(dir / "a.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 11u);
    EXPECT_EQ(files::fileSize(dir / "a.bin"), 11u);
    EXPECT_FALSE(files::readFile(dir / "a.bin", 10)) << "over the limit";
    EXPECT_FALSE(files::readFile(dir / "folder")) << "a folder is no file, and never throws";
    EXPECT_FALSE(files::fileSize(dir / "folder"));
    EXPECT_FALSE(files::readFile(dir / "missing"));
    EXPECT_FALSE(files::exists(dir / "a.bin.tmp")) << "no temporary file is left";
    { std::ofstream(dir / "empty"); }
    // An empty file still yields a result, one holding no bytes, unlike a missing file, which
    // yields none.
    EXPECT_EQ(files::readFile(dir / "empty")->size(), 0u);
    EXPECT_FALSE(files::writeFileAtomic(dir / "folder", std::string("x")))
        << "cannot replace a folder";
    fs::remove_all(dir);
}

// None of these may block, be read or cost more than a stat.
TEST(Files, AStoreRefusesWhatIsNoRegularFileOrTooLargeWithoutReadingIt) {
    TempDataDir dir;
    for (Hostile kind : kHostileKinds) {
        SCOPED_TRACE(hostileName(kind));
        const fs::path path = dir.path / "store";
        makeHostile(path, kind);
        // The limit is 1 MiB, and each kind must be refused with an error text and no bytes.
        files::StoredFile read = files::readStoredFile(path, 1 << 20);
        EXPECT_EQ(read.status, files::StoredFile::Status::Unusable);
        EXPECT_FALSE(read.error.empty());
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_FALSE(files::readFile(path));
        // The same path serves every kind, so it has to be free again before the next one is made.
        fs::remove_all(path);
    }
    ASSERT_TRUE(files::writeFileAtomic(dir.path / "store", std::string(100, 'x')));
    // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
    EXPECT_EQ(files::readStoredFile(dir.path / "store", 100).bytes.size(), 100u);
    EXPECT_EQ(files::readStoredFile(dir.path / "store", 99).status,
              files::StoredFile::Status::Unusable);
    EXPECT_EQ(files::readStoredFile(dir.path / "missing", 99).status,
              files::StoredFile::Status::Missing);
    EXPECT_EQ(files::readStoredFile(dir.path / "store" / "below", 99).status,
              files::StoredFile::Status::Missing)
        << "a file where a folder should be hides nothing";
}

TEST(Files, SettingAsideNeverReplacesAnEarlierCopy) {
    TempDataDir dir;
    const fs::path path = dir.path / "store.json";
    ASSERT_TRUE(files::writeFileAtomic(dir.path / "store.json.corrupt", std::string("first")));
    ASSERT_TRUE(files::writeFileAtomic(path, std::string("second")));
    // The plain ".corrupt" name is taken, so numbering goes on at 2, and the copy below gets 3.
    EXPECT_EQ(files::moveAside(path), dir.path / "store.json.corrupt.2");
    EXPECT_FALSE(files::exists(path));
    ASSERT_TRUE(files::writeFileAtomic(path, std::string("third")));
    const files::Bytes third = *files::readFile(path);
    EXPECT_EQ(files::copyAside(path, third), dir.path / "store.json.corrupt.3");
    EXPECT_EQ(*files::readText(path), "third") << "a copy leaves the file in place";
    // Opening a FIFO to read waits for a writer, so moving it must work by name alone.
    makeHostile(dir.path / "fifo", Hostile::Fifo);
    EXPECT_EQ(files::moveAside(dir.path / "fifo"), dir.path / "fifo.corrupt");
    EXPECT_EQ(asideCopies(path),
              (std::vector<std::string>{"store.json.corrupt", "store.json.corrupt.2",
                                        "store.json.corrupt.3"}));
    EXPECT_EQ(*files::readText(dir.path / "store.json.corrupt"), "first");
    EXPECT_EQ(*files::readText(dir.path / "store.json.corrupt.2"), "second");
    EXPECT_EQ(*files::readText(dir.path / "store.json.corrupt.3"), "third");
}

// A FIFO at the temporary name or at an appended log fails or is replaced, never waited on.
TEST(Files, WritesNeverWaitOnAFifo) {
    TempDataDir dir;
    // This is the temporary name used when writing "save", so the write meets the FIFO before it
    // can put its data in place.
    makeHostile(dir.path / "save.tmp", Hostile::Fifo);
    EXPECT_TRUE(files::writeFileAtomic(dir.path / "save", std::string("data")));
    EXPECT_EQ(*files::readText(dir.path / "save"), "data");
    makeHostile(dir.path / "log", Hostile::Fifo);
    std::string error;
    EXPECT_FALSE(files::appendFile(dir.path / "log", "line\n", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(files::appendFile(dir.path / "log2", "a\n"));
    EXPECT_TRUE(files::appendFile(dir.path / "log2", "b\n"));
    EXPECT_EQ(*files::readText(dir.path / "log2"), "a\nb\n");
}

}  // namespace
