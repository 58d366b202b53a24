// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "BeatBandProbe.h"
#include "engine/audio/SpectrumGain.h"

using namespace audiotest;

namespace {

// A kick loop at `bpm` peaking at `peakDb`: a falling sine with a bright beater click, and
// a soft tone between the kicks, so the level never drops to nothing.
struct KickLoop {
    std::vector<float> samples;
    std::vector<std::size_t> kicks;
};

KickLoop kickLoop(double bpm, float peakDb, double seconds) {
    KickLoop loop;
    const auto frames = static_cast<std::size_t>(seconds * 48000);
    loop.samples.assign(frames, 0.0f);
    const auto beat = static_cast<std::size_t>(60.0 / bpm * 48000);
    unsigned noise = 12345;
    for (std::size_t k = 0; k < frames; k += beat) {
        loop.kicks.push_back(k);
        double phase = 0.0;
        for (std::size_t i = 0; i < 12000 && k + i < frames; ++i) {
            const double t = static_cast<double>(i) / 48000.0;
            phase += (50.0 + 100.0 * std::exp(-t / 0.03)) / 48000.0;
            noise = noise * 1664525u + 1013904223u;
            const double click =
                (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * std::exp(-t / 0.015);
            loop.samples[k + i] += static_cast<float>(
                0.7 * std::sin(2 * std::numbers::pi * phase) * std::exp(-t / 0.15) + 0.3 * click);
        }
    }
    const float g = std::pow(10.0f, peakDb / 20.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        const double pad = 0.05 * std::sin(2 * std::numbers::pi * 440.0 * i / 48000.0);
        loop.samples[i] = g * (loop.samples[i] + static_cast<float>(pad));
    }
    return loop;
}

// The band's highest value in the frames from `sample` to 60 ms later.
float peakAfter(const BeatFigures& f, std::size_t sample) {
    float peak = -1.0f;
    const std::size_t last = std::min(f.band.size(), (sample + 2880) / kFrameSamples + 1);
    for (std::size_t k = sample / kFrameSamples; k < last; ++k) peak = std::max(peak, f.band[k]);
    return peak;
}

}  // namespace

// Kick loops at four tempos, each kick twice as loud every 16th (an accent), read alike at
// any loudness: the usual kicks about the hit level, lifting the band over the camera's
// threshold anew, the accents at the fractal line's full 10. Single kicks vary by a factor
// of two with where they fall in the spectrum's window, so the figures are medians.
TEST(SpectrumGain, KickLoopsReadTheSameAtAnyLevelWithAccentsOverTheUsualHits) {
    for (double bpm : {110.0, 128.0, 150.0, 175.0}) {
        SCOPED_TRACE(testing::Message() << bpm << " BPM");
        std::vector<BeatFigures> levels;
        KickLoop loop;
        for (float peakDb : {-30.0f, -12.0f, 0.0f}) {
            loop = kickLoop(bpm, peakDb, 30.0);
            const std::size_t beat = loop.kicks[1] - loop.kicks[0];
            for (std::size_t k = 8; k < loop.kicks.size(); k += 16) {
                const std::size_t end = std::min(loop.kicks[k] + beat / 2, loop.samples.size());
                for (std::size_t i = loop.kicks[k]; i < end; ++i) loop.samples[i] *= 2.0f;
            }
            levels.push_back(beatFigures(loop.samples));
        }
        for (std::size_t k = 0; k < levels[0].band.size(); ++k) {
            ASSERT_NEAR(levels[0].band[k], levels[2].band[k], 0.02f) << "frame " << k;
        }
        const BeatFigures& f = levels[1];
        std::vector<float> usual, accents;
        std::vector<std::size_t> usualKicks;
        // The first seconds fill the gain's memory.
        for (std::size_t k = 0; k < loop.kicks.size(); ++k) {
            if (loop.kicks[k] < 5 * 48000) continue;
            const bool accent = k % 16 == 8;
            (accent ? accents : usual).push_back(peakAfter(f, loop.kicks[k]));
            if (!accent) usualKicks.push_back(loop.kicks[k]);
        }
        const auto median = [](std::vector<float> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        EXPECT_GT(median(usual), 1.5f);
        EXPECT_LT(median(usual), 3.0f);
        EXPECT_GE(hitsCaught(f, usualKicks), 0.4);
        EXPECT_LE(f.fractionAbove, 0.85);
        EXPECT_GE(median(accents), 10.0f);
        EXPECT_GT(*std::min_element(accents.begin(), accents.end()), 3.0f);
    }
}

TEST(SpectrumGain, SilenceAndASteadyToneNeverCross) {
    const std::vector<float> silence(48000 * 5, 0.0f);
    const BeatFigures quiet = beatFigures(silence);
    EXPECT_EQ(quiet.crossingsPerSecond, 0.0);
    for (float v : quiet.band) EXPECT_LE(std::fabs(v), 0.01f);

    for (float amplitude : {0.01f, 1.0f}) {
        std::vector<float> tone(48000 * 5);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            tone[i] =
                amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 3000.0 * i / 48000));
        }
        const BeatFigures f = beatFigures(tone);
        EXPECT_EQ(f.crossingsPerSecond, 0.0) << amplitude;
        EXPECT_LT(f.band.back(), kBeatThreshold) << amplitude;
    }
}
