#include "engine/app/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void FrameTimes::add(double seconds, double sinceStart) {
    seconds_.push_back(seconds);
    if (seconds > kStall && sinceStart > 1.0) ++laterStalls_;
}

FrameTimes::Figures FrameTimes::figures() const {
    Figures f;
    f.frames = seconds_.size();
    if (seconds_.empty()) return f;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double share) {
        const auto i = static_cast<std::size_t>(std::ceil(share * static_cast<double>(f.frames)));
        return sorted[std::clamp<std::size_t>(i, 1, f.frames) - 1];
    };
    f.median = at(0.5);
    f.p99 = at(0.99);
    f.worst = sorted.back();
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

}  // namespace engine
