// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "run/BeatRun.h"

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
    // A Beat Run's track: a music file or the title of a built-in track; and its difficulty.
    std::string beat;
    std::string difficulty = "Normal";
};

// Parses the command line and runs what it asks for.
class Launcher {
public:
    int run(int argc, char** argv);

private:
    // Finds the --beat track, before the run's log starts: an unknown one is a usage error.
    int findBeat(const engine::EngineConfig& config);
    // Analyses the --beat track into the song of the runs; an exit code when it cannot be
    // played.
    int prepareBeat(const engine::EngineConfig& config);
    int screenshot();
    int headless();
    int window();

    LaunchOptions options_;
    bool secondsGiven_ = false;
    std::optional<std::filesystem::path> beatTrack_;
    std::optional<BeatRun::Song> beatSong_;
};

}  // namespace game
