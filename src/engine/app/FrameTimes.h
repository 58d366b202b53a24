// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Real frame times of a windowed run, summed up at its end: what a player on a slow
// machine can report, and what the frame-time bench reads.
class FrameTimes {
public:
    // A frame over this many seconds is a visible stall.
    static constexpr double kStall = 0.050;

    // Frames ending this many seconds either side of a scene switch belong to it.
    static constexpr double kAroundSwitch = 1.0;

    struct Figures {
        std::size_t frames = 0;
        double median = 0.0;
        double p99 = 0.0;
        double worst = 0.0;
        std::size_t stalls = 0;
        // Stalls after the first second, once start-up is over.
        std::size_t laterStalls = 0;
    };

    // The worst frame around one scene switch.
    struct Switch {
        std::string scene;
        double at = 0.0;
        double worst = 0.0;
    };

    // Adds one frame that took `seconds`, ending `sinceStart` seconds after the first.
    void add(double seconds, double sinceStart);
    // The scene `name` replaced the one shown, `sinceStart` seconds after the first frame.
    void sceneSwitched(std::string name, double sinceStart);
    Figures figures() const;
    std::vector<Switch> switches() const;
    // One line: "frames N, median X ms, p99 Y ms, worst Z ms, over 50 ms: K (L after 1 s)".
    std::string summary() const;
    // One line per switch: "switch to NAME at T s: worst X ms".
    std::string switchSummary() const;

private:
    std::vector<double> seconds_;
    std::vector<double> ends_;
    std::vector<std::pair<std::string, double>> switches_;
    std::size_t laterStalls_ = 0;
};

}  // namespace engine
