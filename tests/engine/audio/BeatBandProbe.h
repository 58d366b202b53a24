// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/audio/Spectrum.h"
#include "engine/audio/SpectrumGain.h"

namespace audiotest {

// The beat band as the game computes it, frame by frame at 60 frames a second, from a
// mono stream at 48 kHz: the engine's spectrum and its gain, then the band's envelope
// (jumps up at once, falls by 0.005, 0.006, ... per frame).
struct BeatFigures {
    std::vector<float> band;    // the envelope at each frame
    std::vector<bool> crossed;  // rose above the threshold at that frame
    double fractionAbove = 0.0;
    double crossingsPerSecond = 0.0;
};

inline constexpr std::size_t kFrameSamples = 800;
inline constexpr float kBeatThreshold = 1.75f;

inline BeatFigures beatFigures(const std::vector<float>& mono) {
    engine::Spectrum spectrum;
    engine::SpectrumGain gain;
    std::vector<float> block(engine::Spectrum::kSize), bins(engine::Spectrum::kBins);
    BeatFigures f;
    float buffer = 0.0f;
    float decrease = 0.0f;
    std::size_t above = 0;
    std::size_t crossings = 0;
    for (std::size_t end = kFrameSamples; end <= mono.size(); end += kFrameSamples) {
        for (std::size_t i = 0; i < block.size(); ++i) {
            const std::size_t at = end + i;
            block[i] = at >= block.size() ? mono[at - block.size()] : 0.0f;
        }
        spectrum.compute(block.data(), bins.data());
        gain.apply(bins.data(), bins.size(), 1.0f / 60.0f);
        const float value = engine::SpectrumGain::weightedLevel(bins.data(), bins.size());
        const bool wasAbove = buffer > kBeatThreshold;
        if (value > buffer) {
            buffer = value;
            decrease = 0.005f;
        } else {
            buffer -= decrease;
            decrease *= 1.2f;
        }
        f.band.push_back(buffer);
        const bool isAbove = buffer > kBeatThreshold;
        f.crossed.push_back(isAbove && !wasAbove);
        above += isAbove ? 1 : 0;
        crossings += isAbove && !wasAbove ? 1 : 0;
    }
    const double frames = static_cast<double>(f.band.size());
    if (frames > 0) {
        f.fractionAbove = static_cast<double>(above) / frames;
        f.crossingsPerSecond = static_cast<double>(crossings) / (frames / 60.0);
    }
    return f;
}

// Share of the hits at `hitSamples` followed within 60 ms by a crossing of the threshold.
inline double hitsCaught(const BeatFigures& f, const std::vector<std::size_t>& hitSamples) {
    if (hitSamples.empty()) return 0.0;
    std::size_t caught = 0;
    for (std::size_t hit : hitSamples) {
        const std::size_t first = hit / kFrameSamples;
        const std::size_t last = std::min(f.crossed.size(), (hit + 2880) / kFrameSamples + 1);
        bool any = false;
        for (std::size_t k = first; k < last; ++k) any = any || f.crossed[k];
        caught += any ? 1 : 0;
    }
    return static_cast<double>(caught) / static_cast<double>(hitSamples.size());
}

}  // namespace audiotest
