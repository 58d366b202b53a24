// SPDX-License-Identifier: GPL-3.0-or-later
#include "Random.h"

namespace synth {

// Turns a seed into a repeatable stream: `next` steps the 64-bit state and scrambles its old value
// into 32 bits. `uniform` and `range` use one draw each, so adding or reordering calls changes
// every later sound that shares the generator.
Random::Random(std::uint64_t seed) : state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {
    next();
}

std::uint32_t Random::next() {
    const std::uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift valid when `rot` is 0, where 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::uniform() {
    // A float holds 24 bits exactly, so the result cannot round up to 1.
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

int Random::range(int lo, int hi) {
    const auto span = static_cast<std::uint32_t>(hi - lo + 1);
    return lo + static_cast<int>(next() % span);
}

}  // namespace synth
