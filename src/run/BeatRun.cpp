// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/BeatRun.h"

#include "engine/core/Engine.h"

namespace game {

const BeatRun::Song* BeatRun::active(const engine::Engine& engine) {
    const BeatRun* run = engine.findService<BeatRun>();
    return run && run->song ? &*run->song : nullptr;
}

std::uint64_t BeatRun::roadSeed() const {
    if (!song) return 0;
    // FNV-1a over the key and the difficulty's name, mixed with the run's seed.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const std::string text = song->key + "/" + BeatRoad::name(song->difficulty);
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    return h ^ (song->seed * 0x9e3779b97f4a7c15ULL);
}

}  // namespace game
