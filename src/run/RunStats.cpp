#include "run/RunStats.h"

namespace game {

void RunStats::beatBand(bool above) {
    if (above && !aboveBeat_) ++beats;
    aboveBeat_ = above;
}

void RunStats::reset() {
    nearMisses = 0;
    boosts = 0;
    strongBoosts = 0;
    beats = 0;
    aboveBeat_ = false;
    spawned = {};
    sounds.clear();
}

}  // namespace game
