// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mastering.h"

#include <algorithm>
#include <deque>

#include "Filter.h"
#include "Loudness.h"

namespace synth {

namespace {

// Removes DC and rumble below `hz` (two-pole high-pass, both channels).
void highPass(Stereo& x, float hz) {
    for (Mono* ch : {&x.l, &x.r}) {
        Filter f(Filter::Mode::High, hz, 0.707f);
        for (float& v : *ch) v = f.process(v);
    }
}

}  // namespace

void limit(Stereo& x, float ceilingDb) {
    const std::size_t n = x.frames();
    if (n == 0) return;
    const float ceiling = dbToGain(ceilingDb);
    // 1.5 ms look-ahead: short enough to keep kicks punchy, long enough not to distort.
    const std::size_t look = samplesFor(0.0015);
    const float release = 1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(kRate)));

    std::vector<float> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float p = std::max(std::fabs(x.l[i]), std::fabs(x.r[i]));
        need[i] = p > ceiling ? ceiling / p : 1.0f;
    }
    // Minimum of the needed gain over [i - look, i + look] (monotonic queue).
    std::vector<float> low(n);
    std::deque<std::size_t> q;
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (next < n && next <= i + look) {
            while (!q.empty() && need[q.back()] >= need[next]) q.pop_back();
            q.push_back(next++);
        }
        while (q.front() + look < i) q.pop_front();
        low[i] = need[q.front()];
    }
    // Falls at once, recovers slowly.
    float env = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        env = std::min(low[i], env + (1.0f - env) * release);
        low[i] = env;
    }
    // A centred moving average of half-width look/2 stays under every peak's need,
    // because the window lies inside the span the minimum already covered.
    const std::size_t half = look / 2;
    double sum = 0.0;
    std::size_t count = 0;
    std::size_t lo = 0;
    std::size_t hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (hi < n && hi <= i + half) {
            sum += low[hi++];
            ++count;
        }
        while (lo + half < i) {
            sum -= low[lo++];
            --count;
        }
        const float g = static_cast<float>(sum / static_cast<double>(count));
        x.l[i] = std::clamp(x.l[i] * g, -ceiling, ceiling);
        x.r[i] = std::clamp(x.r[i] * g, -ceiling, ceiling);
    }
}

void master(Stereo& x, float targetLufs, LevelBy by, float ceilingDb, float maxLimitingDb,
            float fadeInSeconds, float fadeOutSeconds) {
    highPass(x, 22.0f);
    const Loudness measured = measureLoudness(x);
    const float level = by == LevelBy::Integrated ? measured.integrated : measured.momentaryMax;
    const float peak = std::max(peakOf(x.l), peakOf(x.r));
    if (level <= -70.0f || peak <= 0.0f) return;
    const float g =
        std::min(dbToGain(targetLufs - level), dbToGain(ceilingDb + maxLimitingDb) / peak);
    for (Mono* ch : {&x.l, &x.r}) {
        for (float& v : *ch) v *= g;
    }
    limit(x, ceilingDb);
    fadeEdges(x, fadeInSeconds, fadeOutSeconds);
}

}  // namespace synth
