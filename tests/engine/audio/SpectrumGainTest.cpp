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

}  // namespace

// Whatever its tempo or loudness, a kick loop lifts the beat band over the threshold on
// nearly every kick and lets it fall back between them.
TEST(SpectrumGain, KickLoopsCrossOnTheKicksAtAnyTempoAndLevel) {
    for (double bpm : {110.0, 128.0, 150.0, 175.0}) {
        for (float peakDb : {-30.0f, -12.0f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << bpm << " BPM at " << peakDb << " dBFS");
            const KickLoop loop = kickLoop(bpm, peakDb, 20.0);
            const BeatFigures f = beatFigures(loop.samples);
            // The first seconds let the gain settle.
            std::vector<std::size_t> later;
            for (std::size_t k : loop.kicks) {
                if (k > 3 * 48000) later.push_back(k);
            }
            EXPECT_GE(hitsCaught(f, later), 0.8);
            // The band's fall is fixed per frame, so at the fastest tempo it has less time.
            EXPECT_LE(f.fractionAbove, bpm > 160.0 ? 0.45 : 0.3);
            // Over the whole loop, settling included; at the fastest tempo some kicks land
            // while the band is still falling.
            EXPECT_GE(f.crossingsPerSecond, (bpm > 160.0 ? 0.6 : 0.75) * bpm / 60.0);
            EXPECT_LE(f.crossingsPerSecond, 1.1 * bpm / 60.0);
        }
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

// A kick twice as loud as the ones before it (a downbeat with a crash) reads over the
// picture pulse's 3.0; the usual kicks never do.
TEST(SpectrumGain, AnAccentStandsAboveTheUsualHits) {
    KickLoop loop = kickLoop(120.0, -12.0f, 20.0);
    const std::size_t beat = loop.kicks[1] - loop.kicks[0];
    std::vector<std::size_t> accents;
    for (std::size_t k = 8; k < loop.kicks.size(); k += 8) {
        accents.push_back(loop.kicks[k]);
        for (std::size_t i = loop.kicks[k]; i < loop.kicks[k] + beat / 2; ++i) {
            loop.samples[i] *= 2.0f;
        }
    }
    const BeatFigures f = beatFigures(loop.samples);
    std::size_t loud = 0;
    for (std::size_t k = 1; k < f.band.size(); ++k) {
        if (f.band[k] > 3.0f && f.band[k - 1] <= 3.0f) {
            ++loud;
            const std::size_t sample = k * kFrameSamples;
            const bool onAccent = std::any_of(accents.begin(), accents.end(), [&](std::size_t a) {
                return sample >= a && sample < a + 2880;
            });
            EXPECT_TRUE(onAccent) << "at " << sample / 48000.0 << " s";
        }
    }
    EXPECT_EQ(loud, accents.size());
}
