/*
 * Takes a one-worker DecodeQueue through a good file, a missing one and a shutdown with work still
 * queued.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/DecodeQueue.h"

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
