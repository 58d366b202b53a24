// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace synth {

// Small seeded generator (PCG32) so every build renders the same audio bit for bit.
class Random {
public:
    explicit Random(std::uint64_t seed);

    std::uint32_t next();
    // Uniform in [0, 1).
    float uniform();
    // Uniform in [-1, 1).
    float bipolar() { return uniform() * 2.0f - 1.0f; }
    // Uniform integer in [lo, hi], both ends included.
    int range(int lo, int hi);

private:
    std::uint64_t state;
};

}  // namespace synth
