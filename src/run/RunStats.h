// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"

namespace engine {
class Object;
}

namespace game {

// Counters of one run that the game itself keeps nowhere: near misses, boosts, beats, what
// the spawner sent and every sound effect played. Only a tool that wants them creates the
// service; the game bumps it when it exists, so a normal run pays nothing.
class RunStats : public engine::EngineService {
public:
    // What the spawner sent: waves for the first four, single objects or rows for the rest.
    struct Spawned {
        int laneWaves = 0;
        int special = 0;
        int obstacleWaves = 0;
        int powerups = 0;
        int gemRows = 0;
        int boosters = 0;
        int jumpPads = 0;
        // Waves whose traffic, as placed, left the car no way through.
        int gaplessWaves = 0;
    };

    explicit RunStats(engine::Engine& engine) : engine::EngineService(engine) {}

    // One more of `what` sent, when the engine keeps these counters.
    static void sent(engine::Engine& engine, int Spawned::*what);
    // The spawner placed a copy of `name` at sideways offset `x`.
    static void placed(engine::Engine& engine, const std::string& name, float x);
    // The crash that ends the run hit `other`.
    static void crashed(engine::Engine& engine, engine::Object& other);

    int nearMisses = 0;
    int boosts = 0;
    int strongBoosts = 0;
    // Beats of the music: the times its beat band rose above the camera pulse's threshold.
    int beats = 0;
    // Real seconds the music was playing: beats per second of music come from the two.
    double musicSeconds = 0.0;
    Spawned spawned;
    // What the spawner placed, in order: "score name x" with x to the centimetre.
    std::vector<std::string> road;
    // What the crash that ended the run hit, by its template's name; empty when none did.
    std::string crashedInto;
    // Plays per effect name.
    std::map<std::string, int> sounds;

    // The music's beat band this frame: above the threshold or not.
    void beatBand(bool above);
    // The music played for `seconds` more.
    void musicPlayed(double seconds) { musicSeconds += seconds; }
    // Zero for the next run.
    void reset();

private:
    bool aboveBeat_ = false;
};

}  // namespace game
