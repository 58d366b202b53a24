// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/randomParticleRotation.h"

#include <bit>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

}  // namespace

void randomParticleRotation::onEnable() {
    // Drawn from a source of its own, seeded by when and where the effect appears: the
    // game's seeded stream decides the run, and a look must not change a run's outcome.
    const glm::vec3 at = object().position();
    std::uint64_t seed = mix(0, time().frameCount);
    seed = mix(seed, std::bit_cast<std::uint64_t>(time().time));
    for (float c : {at.x, at.y, at.z}) seed = mix(seed, std::bit_cast<std::uint32_t>(c));
    engine::Random draws(seed);
    const bool axes[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (!axes[i]) continue;
        glm::vec3 turn(0.0f);
        turn[i] = draws.range(0.0f, 360.0f);
        object().rotate(turn);
    }
}

}  // namespace game
