// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace engine {

// A seedable random source (PCG32): the same seed gives the same draws on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { setSeed(seed); }

    void setSeed(std::uint64_t seed);
    std::uint32_t next();
    // Uniform integer from min to max, both included (max < min swaps them).
    int range(int min, int max);
    // Uniform float from min to max, both included.
    float range(float min, float max);
    // Uniform float from 0 to 1, both included.
    float value();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}  // namespace engine
