// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Random.h"

#include <utility>

namespace engine {

// Draws repeatable pseudo-random numbers: next() advances state_ and mixes its old value into 32
// bits, and the integer and float forms shape that output, so the order of calls decides every
// result.
void Random::setSeed(std::uint64_t seed) {
    state_ = 0;
    increment_ = (seed << 1u) | 1u;
    next();
    state_ += seed ^ 0xda3e39cb94b95bdbULL;
    next();
}

std::uint32_t Random::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a left shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int max) {
    if (max < min) std::swap(min, max);
    // Widened to 64 bits because the full int range spans 2^32 values; limit is then 2^32 as well
    // and no draw is rejected.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
    // Rejection keeps every value equally likely.
    std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    do {
        draw = next();
    } while (draw >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
    // 24 bits, so that both 0 and 1 can come out exactly.
    return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
