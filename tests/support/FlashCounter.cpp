// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlashCounter.h"

#include <algorithm>

#include "ColourVision.h"

namespace {

constexpr double kChange = 0.1;
constexpr double kDarkerBelow = 0.8;

const std::array<double, 256>& luminanceTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = colour_vision::linear(static_cast<std::uint8_t>(i));
        return t;
    }();
    return table;
}

}  // namespace

// A swing from 0.85 to 0.97 is dropped here, one from 0.75 to 0.9 is kept. The caller turns
// direction in both cases.
void FlashCounter::record(Window& w, double from, double to, int frame) {
    if (std::min(from, to) < kDarkerBelow) w.changeFrames.push_back(frame);
}

// With 0.2, 0.5, 0.45, 0.3 the swing rises from 0.2 to a peak of 0.5; 0.45 is too small a retreat
// to matter, and 0.3 records the rise at the peak's frame and starts a fall from 0.5.
void FlashCounter::follow(Window& w, double l) {
    if (frame_ == 0) {
        w.low = w.high = l;
        return;
    }
    // Measured before the extremes move, since afterwards the new value could itself be the
    // extreme and show no distance.
    largest_ = std::max(largest_,
                        w.direction == 0 ? std::max(l - w.low, w.high - l) : std::abs(l - w.from));
    if (w.direction == 0) {
        if (l < w.low) w.low = l, w.lowFrame = frame_;
        if (l > w.high) w.high = l, w.highFrame = frame_;
        // Small steps add up: 0.50, 0.54, 0.61 span 0.11 and start a swing, though no single step
        // reaches 0.1.
        if (w.high - w.low < kChange) return;
        // The first swing is under way: from the earlier extreme towards the later.
        w.direction = w.highFrame > w.lowFrame ? 1 : -1;
        w.from = w.direction > 0 ? w.low : w.high;
        w.peak = l;
        w.peakFrame = frame_;
        return;
    }
    if ((l - w.peak) * w.direction > 0.0) {
        w.peak = l;
        w.peakFrame = frame_;
    } else if ((w.peak - l) * w.direction >= kChange) {
        // Turned back by a change's size: the swing to the peak was a change.
        record(w, w.from, w.peak, w.peakFrame);
        w.direction = -w.direction;
        w.from = w.peak;
        w.peak = l;
        w.peakFrame = frame_;
    }
}

void FlashCounter::addFrame(const engine::Image& frame) {
    const auto& table = luminanceTable();
    const int hw = frame.width / 2, hh = frame.height / 2;
    for (int wy = 0; wy < 3; ++wy)
        for (int wx = 0; wx < 3; ++wx) {
            // Origins lie at 0, a quarter and a half, so a frame 100 wide has windows starting at
            // 0, 25 and 50, each 50 wide.
            const int x0 = wx * frame.width / 4, y0 = wy * frame.height / 4;
            double sum = 0.0;
            int n = 0;
            // Every other pixel each way: a flash over a quarter of the screen is no finer.
            for (int y = y0; y < y0 + hh; y += 2)
                for (int x = x0; x < x0 + hw; x += 2) {
                    const std::uint8_t* p = frame.pixel(x, y);
                    sum += 0.2126 * table[p[0]] + 0.7152 * table[p[1]] + 0.0722 * table[p[2]];
                    ++n;
                }
            follow(windows_[static_cast<std::size_t>(wy * 3 + wx)], n ? sum / n : 0.0);
        }
    // Advanced only after all nine windows, so that each of them takes its starting level from
    // frame 0.
    ++frame_;
}

// Works on a copy, so asking for a count midway does not disturb the swing being followed.
std::vector<int> FlashCounter::changesOf(const Window& w) const {
    std::vector<int> frames = w.changeFrames;
    if (w.direction != 0 && std::abs(w.peak - w.from) >= kChange &&
        std::min(w.peak, w.from) < kDarkerBelow)
        frames.push_back(w.peakFrame);
    return frames;
}

int FlashCounter::worstSecond() const {
    int worst = 0;
    for (const Window& w : windows_) {
        const std::vector<int> frames = changesOf(w);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Changes are in frame order, so j stops at the first one a full second after i. At 60
            // fps, frames 0 and 59 share a second, 0 and 60 do not; five changes make three
            // flashes.
            std::size_t j = i;
            while (j < frames.size() && frames[j] - frames[i] < fps_) ++j;
            worst = std::max(worst, static_cast<int>((j - i + 1) / 2));
        }
    }
    return worst;
}

int FlashCounter::changes() const {
    int most = 0;
    for (const Window& w : windows_) most = std::max(most, static_cast<int>(changesOf(w).size()));
    return most;
}
