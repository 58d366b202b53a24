// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

// Collects frame durations and end times in two parallel vectors, with scene switches in a list of
// their own. Stalls after the first second are counted as frames arrive; the rest is worked out
// when asked for, from the stored times. The two summary methods turn those results into text,
// with durations in milliseconds.
void FrameTimes::add(double seconds, double sinceStart) {
    seconds_.push_back(seconds);
    ends_.push_back(sinceStart);
    if (seconds > kStall && sinceStart > 1.0) ++laterStalls_;
}

void FrameTimes::sceneSwitched(std::string name, double sinceStart) {
    switches_.emplace_back(std::move(name), sinceStart);
}

std::vector<FrameTimes::Switch> FrameTimes::switches() const {
    std::vector<Switch> out;
    for (const auto& [scene, at] : switches_) {
        Switch s{scene, at, 0.0};
        // A switch at 5.0 s takes in frames ending from 4.0 to 6.0 s, so switches close together
        // can share a worst frame.
        for (std::size_t i = 0; i < seconds_.size(); ++i)
            if (std::abs(ends_[i] - at) <= kAroundSwitch) s.worst = std::max(s.worst, seconds_[i]);
        out.push_back(std::move(s));
    }
    return out;
}

FrameTimes::Figures FrameTimes::figures() const {
    Figures f;
    f.frames = seconds_.size();
    // An empty run keeps its zeros, since there is no last element to read below.
    if (seconds_.empty()) return f;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double share) {
        // The nearest rank, counted from 1: for 5 frames the median is ceil(2.5) = 3, index 2.
        const auto i = static_cast<std::size_t>(std::ceil(share * static_cast<double>(f.frames)));
        return sorted[std::clamp<std::size_t>(i, 1, f.frames) - 1];
    };
    f.median = at(0.5);
    f.p99 = at(0.99);
    f.worst = sorted.back();
    // A frame of exactly kStall is not counted, as in add().
    f.stalls = static_cast<std::size_t>(sorted.end() -
                                        std::upper_bound(sorted.begin(), sorted.end(), kStall));
    f.laterStalls = laterStalls_;
    return f;
}

std::string FrameTimes::summary() const {
    const Figures f = figures();
    char line[160];
    std::snprintf(line, sizeof line,
                  "frames %zu, median %.1f ms, p99 %.1f ms, worst %.1f ms, over 50 ms: %zu "
                  "(%zu after 1 s)",
                  f.frames, f.median * 1000.0, f.p99 * 1000.0, f.worst * 1000.0, f.stalls,
                  f.laterStalls);
    return line;
}

std::string FrameTimes::switchSummary() const {
    std::string text;
    for (const Switch& s : switches()) {
        char line[200];
        std::snprintf(line, sizeof line, "switch to %s at %.1f s: worst %.1f ms\n", s.scene.c_str(),
                      s.at, s.worst * 1000.0);
        text += line;
    }
    return text;
}

}  // namespace engine
