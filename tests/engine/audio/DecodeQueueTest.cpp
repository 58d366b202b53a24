// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/DecodeQueue.h"
#include "engine/audio/MediaModule.h"
#include "support/NoNewThreads.h"

using namespace engine;
using namespace audiotest;

TEST(DecodeQueue, DecodesInOrderAndEndsEveryWaitWhenItGoes) {
    TempDir dir;
    for (const char* name : {"a.ogg", "b.ogg", "c.ogg", "d.ogg"})
        ASSERT_EQ(AudioEncoder::encodeFile(*sine(2.0, 440.0), dir.path / name), "");
    // Declared outside the block so that the futures outlive the queue.
    std::vector<std::future<DecodeResult>> decodes;
    {
        DecodeQueue queue(48000, 1);
        auto first = queue.decode(dir.path / "a.ogg");
        auto missing = queue.decode(dir.path / "gone.ogg");
        DecodeResult a = first.get();
        ASSERT_TRUE(a.clip) << a.error;
        EXPECT_EQ(a.clip->name, "a");
        EXPECT_FALSE(missing.get().error.empty());
        // Queued behind one worker, then the queue goes before they are all done.
        for (const char* name : {"b.ogg", "c.ogg", "d.ogg"})
            decodes.push_back(queue.decode(dir.path / name));
    }
    for (auto& d : decodes) {
        // A zero wait only asks for the state: the queue's destructor must already have settled
        // this future. Either outcome will do, a clip or an error, but not an empty result.
        ASSERT_EQ(d.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        DecodeResult r = d.get();
        EXPECT_TRUE(r.clip || !r.error.empty());
    }
}

// Decodes an effect and opens a track to stream with no thread to spare; whether both came
// back at once, decoded on the caller.
bool decodesHere(const fs::path& dir) {
    NoNewThreads cap;
    DecodeQueue queue(48000, 2);
    std::future<DecodeResult> effect = queue.decode(dir / "effect.wav");
    std::future<DecodeResult> track = queue.openStream(dir / "track.ogg");
    const auto ready = [](std::future<DecodeResult>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    if (!ready(effect) || !ready(track)) return false;
    const DecodeResult e = effect.get();
    const DecodeResult t = track.get();
    std::fprintf(stderr, "%s %s\n", e.error.c_str(), t.error.c_str());
    return e.clip && e.clip->frames() == 24000 && t.clip && !t.clip->stream &&
           t.clip->frames() > 40000;
}

// Where no worker can start (out of address space), files are decoded on the caller and a
// track meant to stream is decoded whole: the sound still comes, and nothing aborts.
TEST(DecodeQueueDeathTest, WithoutAWorkerFilesDecodeOnTheCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.5, 440.0), dir.path / "effect.wav"), "");
    ASSERT_EQ(AudioEncoder::encodeFile(*sine(1.0, 440.0), dir.path / "track.ogg"), "");
    ASSERT_NE(MediaModule::instance().codec(), nullptr);
    EXPECT_EXIT(
        {
            const bool ok = decodesHere(dir.path);
            std::fprintf(stderr, "%s\n", ok ? "decoded here" : "not decoded");
            // The child ran the test afresh, with a folder of its own that _Exit would leave.
            std::error_code ec;
            std::filesystem::remove_all(dir.path, ec);
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "cannot start a worker thread(.|\n)*decoded here");
}
