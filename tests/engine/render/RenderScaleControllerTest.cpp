// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderScaleController.h"

using engine::RenderScaleController;

namespace {

constexpr double kRefresh = 1.0 / 60.0;

// One frame as a loop measures it: seconds since the one before, and the part of them spent
// working.
struct Frame {
    double seconds;
    double busy;
};
// The frame a machine makes at a scale, `n` frames into a phase.
using Machine = std::function<Frame(float scale, int n)>;

Machine constant(double seconds) {
    return [seconds](float, int) { return Frame{seconds, seconds}; };
}
// Work that grows with the pixel count, down to a cost the scale does not touch.
Machine pixels(double secondsAtFull, double least = 0.0) {
    return [secondsAtFull, least](float scale, int) {
        const double s = std::max(least, secondsAtFull * scale * scale);
        return Frame{s, s};
    };
}
// Work that grows with the pixel count, shown at the next refresh: the wait for it hides
// the room left.
Machine paced(double secondsAtFull) {
    return [secondsAtFull](float scale, int) {
        const double work = secondsAtFull * scale * scale;
        const double shown = std::ceil(work / kRefresh - 1e-9) * kRefresh;
        return Frame{shown, shown};
    };
}
// Frames of `base` seconds but for a stall every `period` frames.
Machine stalls(int period, double stall, double base = kRefresh) {
    return [period, stall, base](float, int n) {
        const double s = n % period == period - 1 ? stall : base;
        return Frame{s, s};
    };
}
// On-time frames with `late` of every 60 late at full scale, fewer as the pixels drop.
Machine someLate(int late, bool byPixels = false) {
    return [late, byPixels](float scale, int n) {
        const double share = byPixels ? scale * scale : 1.0;
        const double s = n % 60 < std::lround(late * share) ? 2 * kRefresh : kRefresh;
        return Frame{s, s};
    };
}

struct Phase {
    double seconds;
    Machine machine;
};

struct Change {
    double at;
    float scale;
};

struct Played {
    std::vector<Change> changes;
    int frames = 0;
    int late = 0;
};

Played play(RenderScaleController& c, const std::vector<Phase>& phases) {
    Played run;
    double clock = 0.0;
    for (const Phase& phase : phases) {
        const double end = clock + phase.seconds;
        for (int n = 0; clock < end; ++n) {
            const Frame f = phase.machine(c.scale(), n);
            clock += f.seconds;
            ++run.frames;
            if (f.seconds > 1.2 * kRefresh) ++run.late;
            if (c.addFrame(f.seconds, f.busy)) run.changes.push_back({clock, c.scale()});
        }
    }
    return run;
}

std::string scales(const std::vector<Change>& changes) {
    std::string s;
    for (const Change& c : changes) s += std::to_string(std::lround(c.scale * 100)) + " ";
    return s;
}

struct Case {
    const char* name;
    float floor;
    std::optional<float> fixed;
    std::vector<Phase> phases;
    // The scales it changes to, in hundredths, in order.
    std::string changes;
    float last;
};

}  // namespace

// Each new scale is held at least a second, whatever the frames do.
TEST(RenderScaleController, FollowsTheFrameTimesAStepAtATime) {
    const std::vector<Case> cases = {
        {"late frames step down to the floor", 0.5f, {}, {{8, pixels(0.1)}}, "80 60 50 ", 0.5f},
        {"a few late frames a second step down less",
         0.5f,
         {},
         {{8, someLate(6, true)}},
         "90 80 70 60 ",
         0.6f},
        {"a step down that makes frames no faster is undone and held",
         0.5f,
         {},
         {{8, constant(0.033)}},
         "80 100 ",
         1.0f},
        {"late frames the scale does not touch keep it",
         0.5f,
         {},
         {{8, someLate(6)}},
         "90 100 ",
         1.0f},
        {"the last step that made frames faster is kept",
         0.5f,
         {},
         {{8, pixels(0.05, 0.035)}},
         "80 60 80 ",
         0.8f},
        {"a held scale is tried lower again less and less often",
         0.5f,
         {},
         {{45, constant(0.033)}},
         "80 100 80 100 80 100 ",
         1.0f},
        {"room shown raises it back a step a second",
         0.5f,
         {},
         {{3.5, pixels(0.1)}, {12, constant(0.008)}},
         "80 60 50 55 60 65 70 75 80 85 90 95 100 ",
         1.0f},
        {"the floor holds however late the frames", 0.7f, {}, {{8, pixels(0.3)}}, "80 70 ", 0.7f},
        {"a single late frame changes nothing", 0.5f, {}, {{20, stalls(90, 0.25)}}, "", 1.0f},
        {"two late frames a second change nothing", 0.5f, {}, {{20, someLate(2)}}, "", 1.0f},
        {"a stall among quick frames keeps the rise going",
         0.5f,
         {},
         {{1.0, constant(0.033)}, {2.5, stalls(60, 0.2, 0.008)}},
         "80 85 90 ",
         0.9f},
        {"the fixed setting wins over late frames", 0.5f, 0.7f, {{8, constant(0.033)}}, "", 0.7f},
        {"the fixed setting wins over quick frames", 0.5f, 0.6f, {{8, constant(0.008)}}, "", 0.6f},
        {"a fixed setting below the range", 0.5f, 0.2f, {{3, constant(0.033)}}, "", 0.5f},
        {"a fixed setting above the range", 0.5f, 1.7f, {{3, constant(0.033)}}, "", 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RenderScaleController c;
        c.setFloor(k.floor);
        c.setFixed(k.fixed);
        const Played run = play(c, k.phases);
        EXPECT_EQ(scales(run.changes), k.changes);
        EXPECT_FLOAT_EQ(c.scale(), k.last);
        for (std::size_t i = 1; i < run.changes.size(); ++i)
            EXPECT_GE(run.changes[i].at - run.changes[i - 1].at,
                      RenderScaleController::kWindow - 1e-9);
    }
}

// Where the display's pacing hides the room, a step up is a try: one that makes frames
// late goes straight back, and each try after it waits twice as long, so the frames stay
// on time almost always.
TEST(RenderScaleController, TriesAboveAPacedScaleLessAndLessOften) {
    RenderScaleController c;
    c.setFloor(0.5f);
    // On time at 0.8 and below, a refresh late at 0.85 and above.
    const Played run = play(c, {{300, paced(0.025)}});
    EXPECT_FLOAT_EQ(c.scale(), 0.8f);
    std::vector<double> tries;
    for (const Change& change : run.changes) {
        EXPECT_TRUE(std::lround(change.scale * 100) == 80 || std::lround(change.scale * 100) == 85)
            << change.scale;
        if (std::lround(change.scale * 100) == 85) tries.push_back(change.at);
    }
    ASSERT_GE(tries.size(), 3u);
    for (std::size_t i = 2; i < tries.size(); ++i)
        EXPECT_GE(tries[i] - tries[i - 1], 1.9 * (tries[i - 1] - tries[i - 2]));
    EXPECT_LT(static_cast<double>(run.late) / run.frames, 0.02);
}

// A refresh rate below 60 is a longer budget: frames on time for it are not late.
TEST(RenderScaleController, JudgesFramesAgainstTheBudgetItIsGiven) {
    RenderScaleController c;
    c.setFloor(0.5f);
    c.setBudget(1.0 / 30.0);
    const Played run = play(c, {{10, constant(1.0 / 30.0)}});
    EXPECT_TRUE(run.changes.empty());
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
}
