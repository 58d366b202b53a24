// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/DailyRun.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "run/BeatRun.h"

namespace game {

namespace {

// Separate salts keep the scenery's stream apart from every wave's.
constexpr std::uint64_t kRoadSalt = 0x726f6164ULL;
constexpr std::uint64_t kScenerySalt = 0x7363656e657279ULL;

// The multipliers are odd, so a product modulo 2^64 loses no bits, and the shift steps can be
// undone too. For one seed and salt, two different values of n therefore never give the same
// stream seed.
std::uint64_t streamSeed(std::uint64_t seed, std::uint64_t salt, std::uint64_t n) {
    std::uint64_t x = seed ^ (salt * 0x9e3779b97f4a7c15ULL) ^ (n * 0xbf58476d1ce4e5b9ULL);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

const DailyChallenge* DailyRun::active(const engine::Engine& engine) {
    const DailyRun* run = engine.findService<DailyRun>();
    return run && run->challenge ? &*run->challenge : nullptr;
}

DailyRun* DailyRun::playing(const engine::Behaviour& b) {
    DailyRun* run = b.engine().findService<DailyRun>();
    if (run && run->challenge) return run;
    // A Beat Run's road is the song's, whoever drives: it draws from the same streams.
    return BeatRun::active(b.engine()) ? &b.engine().service<DailyRun>() : nullptr;
}

std::uint64_t DailyRun::roadSeed(const engine::Engine& engine) const {
    if (challenge) return challenge->seed;
    const BeatRun* beat = engine.findService<BeatRun>();
    return beat ? beat->roadSeed() : 0;
}

engine::Random& DailyRun::road(const engine::Behaviour& b) {
    DailyRun* run = playing(b);
    return run ? run->road_ : b.random();
}

engine::Random& DailyRun::scenery(const engine::Behaviour& b) {
    return b.engine().service<DailyRun>().scenery_;
}

void DailyRun::restartRoad(const engine::Behaviour& b, std::uint64_t wave) {
    if (DailyRun* run = playing(b))
        run->road_.setSeed(streamSeed(run->roadSeed(b.engine()), kRoadSalt, wave));
}

void DailyRun::restartScenery(const engine::Behaviour& b) {
    DailyRun& run = b.engine().service<DailyRun>();
    // A normal run spends one draw of the engine's on it, whatever the scenery then draws.
    const std::uint64_t seed = run.challenge ? run.challenge->seed : b.random().next();
    run.scenery_.setSeed(streamSeed(seed, kScenerySalt, 0));
}

}  // namespace game
