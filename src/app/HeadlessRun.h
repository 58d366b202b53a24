// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "run/BeatRun.h"

namespace game {

class Game;

// Plays runs of one level with the autopilot and no window or audio device (real physics,
// mixer and spectrum; 1/60 s frames) and writes one JSON line per run. After a run it
// restarts as the restart button does.
class HeadlessRun {
public:
    struct Options {
        // Game seconds that bound each run.
        double seconds = 120.0;
        int runs = 1;
        std::uint64_t seed = 1;
        // Stored as the "Quality" setting before the first run; below 0 keeps the stored one.
        float quality = -1.0f;
        // The level every run plays, set on the live record; 0 keeps the saved one.
        int level = 0;
        // The day ("YYYY-MM-DD") whose challenge every run plays; empty for normal runs.
        std::string daily;
        // The reaction time (seconds) of a person-like driver; none for the autopilot.
        std::optional<double> reaction;
        // Ends each run when the level's winning score is reached, and bounds it by the time
        // that score takes plus a margin (or `seconds`, if less).
        bool untilComplete = false;
        // The song of a Beat Run every run plays; none for level runs.
        std::optional<BeatRun::Song> beat;
    };

    HeadlessRun(engine::EngineConfig config, Options options)
        : config_(std::move(config)), options_(std::move(options)) {}

    // Runs them all; returns the process exit code.
    int run(std::ostream& out);

private:
    struct Played {
        std::uint64_t frames = 0;
        double gameSeconds = 0.0;
        int maxCombo = 0;
        std::uint64_t lostViewFrames = 0;
    };
    // One run, from its first frame to its end or its time bound.
    Played play(engine::Engine& engine);
    // Game seconds that bound the run `game` plays.
    double bound(const Game* game) const;

    engine::EngineConfig config_;
    Options options_;
};

}  // namespace game
