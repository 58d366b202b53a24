// SPDX-License-Identifier: GPL-3.0-or-later
#include "Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace synth {

// Feeds the clip to libebur128 in blocks, keeping the highest momentary reading along the way and
// asking for the gated whole-clip figure at the end. Both results start at the -70 defaults and
// are replaced only by finite readings.
Loudness measureLoudness(const Stereo& x) {
    Loudness out;
    ebur128_state* st = ebur128_init(2, kRate, EBUR128_MODE_I | EBUR128_MODE_M);
    if (!st) return out;
    constexpr std::size_t kBlock = 4800;
    std::vector<float> block(2 * kBlock);
    double loudest = -HUGE_VAL;
    // A block is 100 ms at 48 kHz, so the 400 ms window is read at 100 ms steps; the last block
    // may be shorter.
    for (std::size_t at = 0; at < x.frames(); at += kBlock) {
        const std::size_t n = std::min(kBlock, x.frames() - at);
        for (std::size_t i = 0; i < n; ++i) {
            // The library expects interleaved frames, left sample first.
            block[2 * i] = x.l[at + i];
            block[2 * i + 1] = x.r[at + i];
        }
        ebur128_add_frames_float(st, block.data(), n);
        double m = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS) loudest = std::max(loudest, m);
    }
    // A clip shorter than one window: pad with silence so it is measured at all.
    if (x.frames() < samplesFor(0.4)) {
        std::fill(block.begin(), block.end(), 0.0f);
        ebur128_add_frames_float(st, block.data(), kBlock);
        double m = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS) loudest = std::max(loudest, m);
    }
    double integrated = -HUGE_VAL;
    ebur128_loudness_global(st, &integrated);
    ebur128_destroy(&st);
    // Silence measures as minus infinity, which would poison later gain arithmetic, so the default
    // stays.
    if (std::isfinite(integrated)) out.integrated = static_cast<float>(integrated);
    if (std::isfinite(loudest)) out.momentaryMax = static_cast<float>(loudest);
    return out;
}

}  // namespace synth
