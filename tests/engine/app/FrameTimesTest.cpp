// SPDX-License-Identifier: GPL-3.0-or-later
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

// Each switch owns the frames within a second of it, on both sides: the busy frames of the
// scene it leaves and the first frames of the one it shows. A stall far from every switch
// belongs to none.
TEST(FrameTimes, NamesTheWorstFrameAroundEachSceneSwitch) {
    FrameTimes times;
    double clock = 0.0;
    const auto add = [&](double seconds) {
        clock += seconds;
        times.add(seconds, clock);
    };
    for (int i = 0; i < 100; ++i) add(0.020);  // to 2.0 s
    add(0.070);                                // busy frame before the switch, ends 2.07 s
    for (int i = 0; i < 10; ++i) add(0.020);   // to 2.27 s
    times.sceneSwitched("Menu", clock);
    add(0.090);                                // first frame of the menu
    for (int i = 0; i < 200; ++i) add(0.020);  // to 6.36 s
    add(0.300);                                // a stall far from any switch
    for (int i = 0; i < 100; ++i) add(0.020);
    times.sceneSwitched("Game", clock);
    add(0.030);

    const std::vector<FrameTimes::Switch> s = times.switches();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].scene, "Menu");
    EXPECT_DOUBLE_EQ(s[0].worst, 0.090);
    EXPECT_EQ(s[1].scene, "Game");
    EXPECT_DOUBLE_EQ(s[1].worst, 0.030) << "the stall 2 s before it is not the switch's";
    EXPECT_EQ(times.switchSummary(),
              "switch to Menu at 2.3 s: worst 90.0 ms\nswitch to Game at 8.7 s: worst 30.0 ms\n");
}
