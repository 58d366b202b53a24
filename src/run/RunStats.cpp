// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RunStats.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "run/Game.h"

namespace game {

// Gathers the counters of a run in an optional engine service: the static calls look it up and do
// nothing when it is not there, while the other methods work on the service itself.
void RunStats::sent(engine::Engine& engine, int Spawned::*what) {
    if (auto* stats = engine.findService<RunStats>()) ++(stats->spawned.*what);
}

// At score 120 an object "Cone" at -1.5 is logged as "120 Cone -1.50"; without a game the score is
// written as 0.
void RunStats::placed(engine::Engine& engine, const std::string& name, float x) {
    auto* stats = engine.findService<RunStats>();
    if (!stats) return;
    const Game* g = Game::instance.get();
    char offset[32];
    std::snprintf(offset, sizeof offset, "%.2f", static_cast<double>(x));
    stats->road.push_back(std::to_string(g ? g->score : 0) + " " + name + " " + offset);
}

// Counts rising edges only: below, above, above, below, above makes two beats.
void RunStats::beatBand(bool above) {
    if (above && !aboveBeat_) ++beats;
    aboveBeat_ = above;
}

void RunStats::crashed(engine::Engine& engine, engine::Object& other) {
    auto* stats = engine.findService<RunStats>();
    if (!stats) return;
    // A group's cars are named after it and numbered; the group's root names the kind.
    std::string name = other.root().name();
    // Cuts the copy's suffix and what follows it, so "Truck(Clone)" counts as "Truck".
    if (const auto clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
    stats->crashedInto = name;
}

void RunStats::reset() {
    nearMisses = 0;
    boosts = 0;
    strongBoosts = 0;
    beats = 0;
    musicSeconds = 0.0;
    aboveBeat_ = false;
    spawned = {};
    road.clear();
    crashedInto.clear();
    sounds.clear();
}

}  // namespace game
