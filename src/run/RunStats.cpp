#include "run/RunStats.h"

#include "engine/core/Engine.h"

namespace game {

void RunStats::sent(engine::Engine& engine, int Spawned::*what) {
    if (auto* stats = engine.findService<RunStats>()) ++(stats->spawned.*what);
}

void RunStats::beatBand(bool above) {
    if (above && !aboveBeat_) ++beats;
    aboveBeat_ = above;
}

void RunStats::reset() {
    nearMisses = 0;
    boosts = 0;
    strongBoosts = 0;
    beats = 0;
    musicSeconds = 0.0;
    aboveBeat_ = false;
    spawned = {};
    sounds.clear();
}

}  // namespace game
