// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/EngineService.h"
#include "engine/core/Random.h"
#include "progress/DailyChallenge.h"

namespace engine {
class Behaviour;
}

namespace game {

// The day's challenge while it is being played, and the road's own random streams: the
// spawner, the road objects and the scenery draw from them, apart from the draws that
// depend on play, so that every driver meets the same road. In a normal run the road draws
// from the engine's random as everything else does; the scenery keeps its own stream in
// every run, so that what it lays out at the start never shifts the first waves. A Beat Run's
// road draws from these streams too, seeded by its song.
class DailyRun : public engine::EngineService {
public:
    explicit DailyRun(engine::Engine& engine) : engine::EngineService(engine) {}

    // The challenge being played; empty in a normal run.
    std::optional<DailyChallenge> challenge;
    // The next game scene opens on the day's card and a countdown (set when the player
    // starts the challenge from the menu; headless runs start at once).
    bool introduce = false;

    // The challenge of this engine's runs, when one is being played.
    static const DailyChallenge* active(const engine::Engine& engine);

    // Where the road's draws come from.
    static engine::Random& road(const engine::Behaviour& b);
    static engine::Random& scenery(const engine::Behaviour& b);
    // Restarts the road stream for the wave `wave` (or another numbered share of the road's
    // draws): what one wave draws never shifts the next. Nothing in a normal run.
    static void restartRoad(const engine::Behaviour& b, std::uint64_t wave);
    // Restarts the scenery stream at the start of a run: from the day's seed in a challenge,
    // from one draw of the engine's random otherwise.
    static void restartScenery(const engine::Behaviour& b);

private:
    // The day's challenge or a Beat Run, whose road streams are their own.
    static DailyRun* playing(const engine::Behaviour& b);
    std::uint64_t roadSeed(const engine::Engine& engine) const;

    engine::Random road_;
    engine::Random scenery_;
};

}  // namespace game
