// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "music/BeatMap.h"
#include "progress/LevelManager.h"

namespace game {

// The road a song lays out in a Beat Run: which wave reaches the car on which beat, and the
// traffic speed over the song. Downbeats carry traffic, more beats of a bar do as it gets
// louder, the off-beats between two waves carry gem rows, a drop opens with a booster or a
// jump pad and a break is a quiet stretch of gems. The same map, rules and seed always give
// the same road.
class BeatRoad {
public:
    enum class Difficulty { Easy, Normal, Hard };
    enum class Kind { LaneTraffic, Obstacles, SpecialCar, Powerup, GemRow, Booster, JumpPad };

    struct Wave {
        // Song seconds at which the wave reaches the car.
        double time = 0.0;
        Kind kind = Kind::GemRow;
        // The special car's template, in unlock order; -1 for other kinds.
        int special = -1;
        // Traffic the car has to get past; the spacing rule holds between these.
        bool traffic() const;
    };

    // Traffic speed units (Part of the road objects' motion: world units per second over the
    // physics step length).
    struct SpeedRange {
        float low = 0.0f;
        float high = 0.0f;
    };

    struct Rules {
        // The speed of the track's quietest and loudest sections.
        SpeedRange speed;
        // Song seconds two traffic waves keep apart at least.
        double spacing = 0.6;
        // A bar quieter than this carries one wave, one this loud or louder one on every beat;
        // in between, one every half bar. Loudness 0..1 of the track's loudest beat.
        float quietBar = 0.35f;
        float loudBar = 0.7f;
        // Song seconds over which the speed moves to a new section's.
        double ramp = 2.0;
        // No wave reaches the car before this song time.
        double start = 0.0;
        // Special car templates, and those among them that jump: a drop's jump pad carries
        // the first one's strength, and none of them comes above `jumpTopSpeed`, where its
        // pad's hop comes too late.
        int specialKinds = 0;
        std::vector<int> jumpers;
        float jumpTopSpeed = 4800.0f;
        // The level record's rates, read as a level run reads them with the score its clock
        // would show at the wave's beat.
        int chanceRate = 0;
        int unlockRate = 0;
        double pointInterval = 0.33;
    };

    BeatRoad() = default;
    BeatRoad(const BeatMap& map, const Rules& rules, std::uint64_t seed);

    // In the order they reach the car.
    const std::vector<Wave>& waves() const { return waves_; }
    // Traffic speed at song time `t`.
    float speedAt(double t) const;
    // Speed units times seconds covered from the song's start to `t`; world units once
    // multiplied by the physics step length.
    double distanceAt(double t) const;

    // The speeds a difficulty's third of the catalogue drives at: from its lowest starting
    // speed to the mean of the speeds its levels reach at their winning scores (at most
    // `maxSpeed`, the spawner's top speed).
    static SpeedRange speedRange(Difficulty d, const std::vector<LevelManager::Level>& levels,
                                 int maxSpeed, double pointInterval);
    // The catalogue's levels of a difficulty: its first, middle or last third.
    static std::pair<int, int> levelBand(Difficulty d, int levelCount);
    static std::optional<Difficulty> parseDifficulty(std::string_view name);
    static const char* name(Difficulty d);
    static const char* name(Kind k);

private:
    struct Knot {
        double time;
        float speed;
        double distance;
    };
    void planSpeed(const BeatMap& map, const Rules& rules);
    void planWaves(const BeatMap& map, const Rules& rules, std::uint64_t seed);

    std::vector<Wave> waves_;
    std::vector<Knot> knots_;
};

}  // namespace game
