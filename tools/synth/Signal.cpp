// SPDX-License-Identifier: GPL-3.0-or-later
#include "Signal.h"

#include <algorithm>

namespace synth {

// Adds clips into larger buffers, fades their edges, and supplies envelope and peak values. The
// stereo overloads hand each channel to the mono ones, so the cut at the end of the destination is
// decided in one place.
void mixInto(Mono& dst, std::size_t at, const Mono& src, float gain) {
    // Must come first, since the unsigned subtraction below would wrap for a start past the end.
    if (at >= dst.size()) return;
    const std::size_t n = std::min(src.size(), dst.size() - at);
    for (std::size_t i = 0; i < n; ++i) dst[at + i] += src[i] * gain;
}

void mixInto(Stereo& dst, std::size_t at, const Mono& src, float gain, float pan) {
    // Maps pan -1..1 to a quarter circle. Centre gives 45 degrees and a gain of 1 per side; a hard
    // pan gives about 1.414 on one side and 0 on the other.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * kPi;
    // sqrt(2) keeps a centred source at its own level in each channel.
    const float gl = std::cos(angle) * 1.41421356f * gain;
    const float gr = std::sin(angle) * 1.41421356f * gain;
    mixInto(dst.l, at, src, gl);
    mixInto(dst.r, at, src, gr);
}

void mixInto(Stereo& dst, std::size_t at, const Stereo& src, float gain) {
    mixInto(dst.l, at, src.l, gain);
    mixInto(dst.r, at, src.r, gain);
}

void fadeEdges(Mono& x, float inSeconds, float outSeconds) {
    const std::size_t n = x.size();
    // Each fade is capped at the clip length, so on a short clip the two may overlap and multiply.
    const std::size_t fin = std::min(n, samplesFor(inSeconds));
    const std::size_t fout = std::min(n, samplesFor(outSeconds));
    for (std::size_t i = 0; i < fin; ++i) {
        x[i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fin));
    }
    for (std::size_t i = 0; i < fout; ++i) {
        const float g =
            0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fout));
        // Counts back from the end, so the last sample gets gain 0.
        x[n - 1 - i] *= g;
    }
}

void fadeEdges(Stereo& x, float inSeconds, float outSeconds) {
    fadeEdges(x.l, inSeconds, outSeconds);
    fadeEdges(x.r, inSeconds, outSeconds);
}

float gateEnvelope(float t, float attack, float length, float release) {
    if (t < 0.0f || t > length + release) return 0.0f;
    // With an attack of 0 this test never passes, which avoids dividing by zero.
    if (t < attack) return t / attack;
    if (t < length) return 1.0f;
    return 1.0f - (t - length) / release;
}

float peakOf(const Mono& x) {
    float p = 0.0f;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

}  // namespace synth
