// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// The game's command line: what to run (a window, a headless run, a screenshot or a
// tool command) and with which folders, seed and level.
struct LaunchOptions {
    bool headless = false;
    bool autoplay = false;
    bool fullscreen = false;
    int level = 0;
    float seconds = 120.0f;
    int runs = 1;
    std::uint64_t seed = 1;
    float quality = -1.0f;
    std::string dataDir;
    std::string musicDir;
    std::string screenshot;
    int frames = 60;
    int scene = 2;
    std::string size;
    int closeAfter = 0;
    bool daily = false;
    // The challenge's day, "YYYY-MM-DD"; empty for today (UTC).
    std::string date;
    bool stats = false;
    bool verbose = false;
    // "autopilot", "human" or "human:REACTION"; the reaction time it names, if any.
    std::string driver = "autopilot";
    std::optional<double> reaction;
    bool untilComplete = false;
};

// Parses the command line and runs what it asks for.
class Launcher {
public:
    int run(int argc, char** argv);

private:
    int screenshot();
    int headless();
    int window();

    LaunchOptions options_;
    bool secondsGiven_ = false;
};

}  // namespace game
