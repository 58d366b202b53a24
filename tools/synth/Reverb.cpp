// SPDX-License-Identifier: GPL-3.0-or-later
#include "Reverb.h"

namespace synth {
namespace {

// Mutually prime delay lengths (samples at 44.1 kHz), scaled to our rate.
constexpr int kCombTuning[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTuning[] = {556, 441, 341, 225};
// Lengthens the right channel's lines so that the two sides ring differently from the same mono
// input.
constexpr int kStereoSpread = 23;

std::size_t scaled(int samples) {
    // Integer division rounds down: 1116 becomes 1214 at 48 kHz.
    return static_cast<std::size_t>(samples * kRate / 44100);
}

}  // namespace

// Size 0.7 gives a feedback of 0.896 and size 1 gives 0.98; staying below 1 is what lets the tail
// die away.
Reverb::Reverb(float size, float damping) : feedback(0.7f + 0.28f * size), damping(damping) {
    for (int side = 0; side < 2; ++side) {
        Channel& c = side == 0 ? left : right;
        const int spread = side == 0 ? 0 : kStereoSpread;
        for (int t : kCombTuning) c.combs.push_back({std::vector<float>(scaled(t + spread))});
        for (int t : kAllpassTuning) {
            c.allpasses.push_back({std::vector<float>(scaled(t + spread))});
        }
    }
}

float Reverb::processChannel(Channel& c, float x) {
    float out = 0.0f;
    for (Comb& comb : c.combs) {
        const float y = comb.line[comb.pos];
        // A one-pole low-pass inside the loop, so high frequencies lose more on each pass; damping
        // 0 leaves the echo unchanged.
        comb.store = y * (1.0f - damping) + comb.store * damping;
        comb.line[comb.pos] = x + comb.store * feedback;
        if (++comb.pos == comb.line.size()) comb.pos = 0;
        out += y;
    }
    for (Allpass& ap : c.allpasses) {
        const float buffered = ap.line[ap.pos];
        // The combs run in parallel, but these stages run in series, each spreading the previous
        // output into denser echoes.
        ap.line[ap.pos] = out + buffered * 0.5f;
        out = buffered - out;
        if (++ap.pos == ap.line.size()) ap.pos = 0;
    }
    return out;
}

Stereo Reverb::process(const Stereo& in) {
    Stereo out(in.frames());
    // The comb bank sums eight lines; this input gain keeps the tail near the dry level.
    constexpr float kInput = 0.015f;
    // Line contents and positions persist in the object, so a second call continues the earlier
    // tail.
    for (std::size_t i = 0; i < in.frames(); ++i) {
        const float mono = (in.l[i] + in.r[i]) * kInput;
        out.l[i] = processChannel(left, mono);
        out.r[i] = processChannel(right, mono);
    }
    return out;
}

}  // namespace synth
