// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncoder.h"
#include "platform/HostileFiles.h"
#include "platform/TempDataDir.h"
#include "platform/local/FolderReader.h"
#include "support/NoNewThreads.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<AudioClip> tone() {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(48000, 0.25f);
    return clip;
}

// A track beside a FIFO and a folder named like tracks: the count ends, and counts one.
TEST(FolderReader, CountsAFolderWhoseFilesWouldBlockAPlainOpen) {
    TempDataDir dir;
    ASSERT_EQ(AudioEncoder::encodeFile(*tone(), dir.path / "song.ogg"), "");
    makeHostile(dir.path / "pipe.mp3", Hostile::Fifo);
    makeHostile(dir.path / "album.flac", Hostile::Folder);
    FolderReader reader;
    auto job = reader.read(dir.path);
    for (int i = 0; i < 2000 && !job->tracks(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(job->listing());
    EXPECT_EQ(job->tracks(), 1);
}

// Without a worker (out of address space) the listing is read at once on the caller and
// nothing is counted: the browser still opens folders.
TEST(FolderReaderDeathTest, WithoutAWorkerTheListingIsReadHere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDataDir dir;
    fs::create_directories(dir.path / "Albums");
    EXPECT_EXIT(
        {
            NoNewThreads cap;
            FolderReader reader;
            auto job = reader.read(dir.path);
            const auto listing = job->listing();
            const bool ok = listing && listing->folders() == std::vector<std::string>{"Albums"} &&
                            job->cancelled() && !job->tracks();
            std::fprintf(stderr, "%s\n", ok ? "listed here" : "not listed");
            // The child ran the test afresh, with a folder of its own that _Exit would leave.
            std::error_code ec;
            fs::remove_all(dir.path, ec);
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "cannot start a worker thread(.|\n)*listed here");
}

}  // namespace
