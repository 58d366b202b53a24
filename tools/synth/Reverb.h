// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Signal.h"

namespace synth {

// Stereo comb-and-allpass room; returns only the wet signal so callers set their own send.
class Reverb {
public:
    // `size` 0..1 sets the decay, `damping` 0..1 darkens the tail.
    Reverb(float size, float damping);

    Stereo process(const Stereo& in);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        std::size_t pos = 0;
    };
    struct Channel {
        std::vector<Comb> combs;
        std::vector<Allpass> allpasses;
    };

    float processChannel(Channel& c, float x);

    float feedback;
    float damping;
    Channel left;
    Channel right;
};

}  // namespace synth
