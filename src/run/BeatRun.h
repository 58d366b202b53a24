// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/EngineService.h"
#include "music/BeatMap.h"
#include "run/BeatRoad.h"

namespace game {

// The Beat Run being played: the song whose beat map lays out the road, the difficulty, and
// what the run measured of its waves. Set before the game scene's first frame (by the menu's
// list or the command line); empty in every other run.
class BeatRun : public engine::EngineService {
public:
    struct Song {
        std::filesystem::path track;
        std::string title;
        BeatMap map;
        BeatRoad::Difficulty difficulty = BeatRoad::Difficulty::Normal;
        // A hash of the track's bytes (BeatBoard::trackKey): the board's key and a share of the
        // road's seed.
        std::string key;
        // The run's own seed: with the track and the difficulty it fixes the road.
        std::uint64_t seed = 1;
    };

    // What the driver saw of the waves it sent.
    struct Tally {
        int waves = 0;
        // Waves whose lead object reached the car, and those of them within a frame of their beat.
        int arrived = 0;
        int onBeat = 0;
        // The largest gap between an arrival and its beat, song seconds.
        double worst = 0.0;
        // The car was still on the road when the song ended.
        bool cleared = false;
        // Share of arrived waves that came on their beat; 1 when none arrived.
        double onBeatShare() const { return arrived > 0 ? double(onBeat) / arrived : 1.0; }
    };

    explicit BeatRun(engine::Engine& engine) : engine::EngineService(engine) {}

    std::optional<Song> song;
    Tally tally;

    // The song of this engine's run, when a Beat Run is being played.
    static const Song* active(const engine::Engine& engine);
    // The seed of every road draw of the run.
    std::uint64_t roadSeed() const;
};

}  // namespace game
