// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

#include "engine/core/CrashNote.h"
#include "engine/core/Files.h"
#include "platform/TempDataDir.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void crashIn(const fs::path& folder) {
    engine::CrashNote::install(folder, "9.8.7");
    std::raise(SIGSEGV);
    std::abort();
}

// A crash leaves a note with the version, the signal and a backtrace in the folder (made if
// missing), says where on stderr, and still ends the process by the signal.
TEST(CrashNote, ASegmentationFaultLeavesANoteAndEndsByItsSignal) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build keeps the sanitizer's own crash report";
#endif
    TempDataDir dir;
    const fs::path folder = dir.path / "data";
    EXPECT_EXIT(crashIn(folder), ::testing::KilledBySignal(SIGSEGV),
                "ruvelta: crashed on SIGSEGV; the crash note for a bug report is .*/data/crash-");
    std::vector<fs::path> notes;
    for (const auto& entry : fs::directory_iterator(folder)) notes.push_back(entry.path());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(std::regex_match(notes[0].filename().string(),
                                 std::regex(R"(crash-20[0-9]{6}-[0-9]{6}\.txt)")))
        << notes[0];
    const std::string note = engine::files::readText(notes[0]).value_or("");
    EXPECT_EQ(note.rfind("Ruvelta 9.8.7 crashed on SIGSEGV\nBacktrace:\n", 0), 0u) << note;
    // Frames name their object: at least the test program and the C library.
    EXPECT_NE(note.find("test_engine_core"), std::string::npos) << note;
    EXPECT_NE(note.find("libc.so"), std::string::npos) << note;
}

}  // namespace
