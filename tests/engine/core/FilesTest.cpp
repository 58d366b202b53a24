// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/Files.h"
#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Exercises the file helpers on a real disk: reads with a size limit, atomic replacement, appends,
// and setting a store aside under a name not yet taken. Each test works in its own folder and puts
// FIFOs, folders and leftovers where a plain file is expected, to show that calls fail or step
// round them instead of blocking. Results are read back through the same helpers, and folder
// listings show that no temporary file stays. In the two-writer test the threads share only the
// path and two atomic counters.
TEST(Files, ReadsRegularFilesWithinTheLimitAndRefusesTheRest) {
    fs::path dir = fs::temp_directory_path() / ("ruvelta-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // The explicit length keeps the zero byte inside the text; built from the bare literal, the
    // string would end after 5 bytes, not 11.
    ASSERT_TRUE(files::writeFileAtomic(dir / "a.bin", std::string("hello\0world", 11)));
    auto bytes = files::readFile(dir / "a.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 11u);
    EXPECT_EQ(files::fileSize(dir / "a.bin"), 11u);
    EXPECT_FALSE(files::readFile(dir / "a.bin", 10)) << "over the limit";
    EXPECT_FALSE(files::readFile(dir / "folder")) << "a folder is no file, and never throws";
    EXPECT_FALSE(files::fileSize(dir / "folder"));
    EXPECT_FALSE(files::readFile(dir / "missing"));
    EXPECT_EQ(folderNames(dir), (std::vector<std::string>{"a.bin", "folder"}))
        << "no temporary file is left";
    { std::ofstream(dir / "empty"); }
    // An empty file is a successful read of no bytes, unlike the missing file above, which gives
    // no value.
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
        files::StoredFile read = files::readStoredFile(path, 1 << 20);
        EXPECT_EQ(read.status, files::StoredFile::Status::Unusable);
        EXPECT_FALSE(read.error.empty());
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_FALSE(files::readFile(path));
        // The name must be free before the next kind is made there; remove_all copes with a folder
        // as well as a single entry.
        fs::remove_all(path);
    }
    ASSERT_TRUE(files::writeFileAtomic(dir.path / "store", std::string(100, 'x')));
    // The limit is inclusive: 100 bytes pass a limit of 100, while 99 makes the same file
    // unusable.
    EXPECT_EQ(files::readStoredFile(dir.path / "store", 100).bytes.size(), 100u);
    EXPECT_EQ(files::readStoredFile(dir.path / "store", 99).status,
              files::StoredFile::Status::Unusable);
    EXPECT_EQ(files::readStoredFile(dir.path / "missing", 99).status,
              files::StoredFile::Status::Missing);
    // "store" is a regular file here, so the system reports "not a directory" rather than "no such
    // file"; both have to count as Missing.
    EXPECT_EQ(files::readStoredFile(dir.path / "store" / "below", 99).status,
              files::StoredFile::Status::Missing)
        << "a file where a folder should be hides nothing";
}

// The first copy takes ".corrupt" and later ones ".corrupt.2", ".corrupt.3"; the number 1 is not
// used.
TEST(Files, SettingAsideNeverReplacesAnEarlierCopy) {
    TempDataDir dir;
    const fs::path path = dir.path / "store.json";
    ASSERT_TRUE(files::writeFileAtomic(dir.path / "store.json.corrupt", std::string("first")));
    ASSERT_TRUE(files::writeFileAtomic(path, std::string("second")));
    EXPECT_EQ(files::moveAside(path), dir.path / "store.json.corrupt.2");
    EXPECT_FALSE(files::exists(path));
    ASSERT_TRUE(files::writeFileAtomic(path, std::string("third")));
    const files::Bytes third = *files::readFile(path);
    EXPECT_EQ(files::copyAside(path, third), dir.path / "store.json.corrupt.3");
    EXPECT_EQ(*files::readText(path), "third") << "a copy leaves the file in place";
    // What cannot be read can still be moved out of the way, and its numbering is separate from
    // that of "store.json".
    makeHostile(dir.path / "fifo", Hostile::Fifo);
    EXPECT_EQ(files::moveAside(dir.path / "fifo"), dir.path / "fifo.corrupt");
    EXPECT_EQ(asideCopies(path),
              (std::vector<std::string>{"store.json.corrupt", "store.json.corrupt.2",
                                        "store.json.corrupt.3"}));
    // The names alone would not reveal an overwritten copy, so each one's text is checked too.
    EXPECT_EQ(*files::readText(dir.path / "store.json.corrupt"), "first");
    EXPECT_EQ(*files::readText(dir.path / "store.json.corrupt.2"), "second");
    EXPECT_EQ(*files::readText(dir.path / "store.json.corrupt.3"), "third");
}

// A FIFO at an appended log fails at once, never waited on.
TEST(Files, AppendsNeverWaitOnAFifo) {
    TempDataDir dir;
    makeHostile(dir.path / "log", Hostile::Fifo);
    std::string error;
    EXPECT_FALSE(files::appendFile(dir.path / "log", "line\n", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(files::appendFile(dir.path / "log2", "a\n"));
    EXPECT_TRUE(files::appendFile(dir.path / "log2", "b\n"));
    EXPECT_EQ(*files::readText(dir.path / "log2"), "a\nb\n");
}

// Two writers replacing one file at once (two games on one data folder): every read finds
// one writer's whole text, never an empty, cut or mixed file, and no temporary file stays.
TEST(Files, TwoWritersAtOnceNeverLeaveAnEmptyOrForeignFile) {
    TempDataDir dir;
    const fs::path path = dir.path / "store.json";
    // Letters and lengths both differ, so damage shows: "b" written in place over "a" would leave
    // 10000 old bytes at the end.
    const std::string texts[2] = {std::string(40000, 'a'), std::string(30000, 'b')};
    // The file has to exist before the threads start, or an early read would count as bad.
    ASSERT_TRUE(files::writeFileAtomic(path, texts[0]));
    std::atomic<int> failures{0}, running{2};
    std::vector<std::thread> writers;
    for (const std::string& text : texts) {
        // Each thread owns its text; the path and counters are borrowed and stay alive until the
        // joins below.
        writers.emplace_back([&, text] {
            for (int i = 0; i < 60; ++i)
                if (!files::writeFileAtomic(path, text)) ++failures;
            --running;
        });
    }
    int reads = 0, bad = 0;
    // The second condition forces at least one read even if both writers finish first; otherwise
    // the test could pass without looking.
    while (running > 0 || reads == 0) {
        const auto read = files::readText(path);
        ++reads;
        if (!read || (*read != texts[0] && *read != texts[1])) ++bad;
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_EQ(folderNames(dir.path), std::vector<std::string>{"store.json"});
}

// A temporary file left by a writer that was killed, or a FIFO someone put at a name of
// the old fixed kind, is never written into, waited on or renamed over the file.
TEST(Files, WritesIgnoreWhatOthersLeftBeside) {
    TempDataDir dir;
    makeHostile(dir.path / "save.tmp", Hostile::Fifo);
    ASSERT_TRUE(files::writeFileAtomic(dir.path / "save.tmp-AAAAAA", std::string("half")));
    EXPECT_TRUE(files::writeFileAtomic(dir.path / "save", std::string("data")));
    EXPECT_EQ(*files::readText(dir.path / "save"), "data");
    EXPECT_EQ(*files::readText(dir.path / "save.tmp-AAAAAA"), "half");
}

}  // namespace
