#include <gtest/gtest.h>

#include "engine/app/FrameTimes.h"

using engine::FrameTimes;

// A steady run with a start-up hitch and one stall later: the figures a slow machine's
// player reports, and the stall counted apart from the start-up's.
TEST(FrameTimes, SumsUpARunWithItsStalls) {
    FrameTimes times;
    EXPECT_EQ(times.figures().frames, 0u);
    double clock = 0.0;
    const auto add = [&](double seconds) {
        clock += seconds;
        times.add(seconds, clock);
    };
    add(0.080);
    for (int i = 0; i < 100; ++i) add(0.010 + 0.0001 * (i % 3));
    add(0.060);
    const FrameTimes::Figures f = times.figures();
    EXPECT_EQ(f.frames, 102u);
    EXPECT_NEAR(f.median, 0.0101, 1e-9);
    EXPECT_DOUBLE_EQ(f.p99, 0.060);
    EXPECT_DOUBLE_EQ(f.worst, 0.080);
    EXPECT_EQ(f.stalls, 2u);
    EXPECT_EQ(f.laterStalls, 1u);
    EXPECT_EQ(
        times.summary(),
        "frames 102, median 10.1 ms, p99 60.0 ms, worst 80.0 ms, over 50 ms: 2 (1 after 1 s)");
}
