// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/TempDataDir.h"
#include "platform/local/CommandQueue.h"

using engine::CommandQueue;
using namespace std::chrono;

namespace {

// Gives up after 2000 rounds, at least four seconds, without failing; the checks that follow
// reveal a queue that is still busy.
void drain(CommandQueue& q) {
    for (int i = 0; i < 2000 && !q.idle(); ++i) {
        q.pump();
        std::this_thread::sleep_for(milliseconds(2));
    }
}

TEST(CommandQueue, RunsCommandsInTheirOrderWithoutAShell) {
    TempDataDir dir;
    const auto folder = dir.path / "made first";
    CommandQueue q(seconds(10));
    q.push({"mkdir", folder.string()});
    // Only works once the folder exists; the space and the quote stay in one argument.
    q.push({"touch", (folder / "it's $HOME; ok").string()});
    drain(q);
    EXPECT_TRUE(std::filesystem::exists(folder / "it's $HOME; ok"));
    EXPECT_EQ(q.failures(), 0);
}

// A pump starts the program and returns while it runs; one that outlives its timeout is
// stopped and counted as failed, so the queue empties long before the program would end.
TEST(CommandQueue, NeverWaitsInAFrameAndStopsWhatHangs) {
    LogCapture log;
    CommandQueue q(milliseconds(300));
    q.push({"sleep", "30"});
    q.pump();
    EXPECT_FALSE(q.idle()) << "the pump came back with the program running";
    drain(q);
    EXPECT_TRUE(q.idle());
    EXPECT_EQ(q.failures(), 1);
    EXPECT_EQ(log.warnings.size(), 1u);
}

// The first two failures form one streak and give one warning. The success then resets it, so the
// last failure warns again.
TEST(CommandQueue, FailuresAreCountedAndLoggedOncePerStreak) {
    LogCapture log;
    CommandQueue q(seconds(10));
    q.push({"ruvelta-no-such-program"});
    q.push({"false"});
    q.push({"false"}, false);
    drain(q);
    EXPECT_EQ(q.failures(), 2) << "the expected failure is not counted";
    EXPECT_EQ(log.warnings.size(), 1u);
    q.push({"true"});
    q.push({"false"});
    drain(q);
    EXPECT_EQ(log.warnings.size(), 2u) << "a success ends the streak";
}

TEST(CommandQueue, WaitingCommandsCanBeDropped) {
    TempDataDir dir;
    CommandQueue q(seconds(10));
    q.push({"sleep", "0.2"});
    // Still waiting behind the sleep when the drop comes, so it never runs.
    q.push({"touch", (dir.path / "dropped").string()});
    q.dropWaiting();
    q.push({"touch", (dir.path / "kept").string()});
    drain(q);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "dropped"));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "kept"));
}

}  // namespace
