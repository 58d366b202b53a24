// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "engine/render/Image.h"

// Counts large luminance flashes in a sequence of frames, after the broadcast test for
// photosensitive viewers: a change is a rise or fall of the relative luminance by 0.1 or more
// (a tenth of the brightest) with its darker end below 0.8, a flash is a pair of opposing
// changes, and what counts is an area of a quarter of the screen. The area is read as nine
// overlapping windows of half the width and half the height (corners, edges' middles,
// centre), each followed by its mean luminance: a flash over a quarter of the screen moves the
// mean of the window over it. That is stricter than the rule for a small, intense patch (black
// to white over a ninth of the screen counts), never more lenient for a large one.
class FlashCounter {
public:
    explicit FlashCounter(double framesPerSecond) : fps_(framesPerSecond) {}

    void addFrame(const engine::Image& frame);
    // Most flashes within any one second, in the window that has the most; a change left
    // unanswered counts as half a flash, rounded up.
    int worstSecond() const;
    // Changes in the busiest window over the whole sequence.
    int changes() const;
    // The largest swing of a window's luminance, change or not.
    double largestSwing() const { return largest_; }
    int frames() const { return frame_; }

private:
    // A zigzag over one window's luminance: swings of at least a change's size.
    struct Window {
        int direction = 0;
        double low = 0.0, high = 0.0;
        int lowFrame = 0, highFrame = 0;
        double from = 0.0, peak = 0.0;
        int peakFrame = 0;
        std::vector<int> changeFrames;
    };
    void follow(Window& w, double luminance);
    // The changes of `w`, the swing still under way included.
    std::vector<int> changesOf(const Window& w) const;
    static void record(Window& w, double from, double to, int frame);

    double fps_;
    int frame_ = 0;
    double largest_ = 0.0;
    std::array<Window, 9> windows_{};
};
