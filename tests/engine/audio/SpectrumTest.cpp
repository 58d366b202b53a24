// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/Spectrum.h"

namespace fs = std::filesystem;
using engine::Spectrum;

namespace {

// RUVELTA_ASSETS takes precedence, but only when it is set and not empty; otherwise the path is
// built from the binary directory, one level up and then into assets.
fs::path musicDir() {
    if (const char* env = std::getenv("RUVELTA_ASSETS"); env && *env)
        return fs::path(env) / "Music";
    return fs::path(RUVELTA_BIN_DIR) / ".." / "assets" / "Music";
}

// The spectrum by its definition: the windowed block's discrete Fourier transform in double
// precision, one bin at a time.
std::vector<double> reference(const float* block) {
    const std::size_t n = Spectrum::kSize;
    std::vector<double> windowed(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x =
            2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
        // A Blackman window: the weight is 0.42 - 0.5 + 0.08 = 0 at both ends and rises to about
        // 0.42 + 0.5 + 0.08 = 1 in the middle.
        windowed[i] = block[i] * (0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x));
    }
    std::vector<double> bins(Spectrum::kBins);
    for (std::size_t k = 0; k < Spectrum::kBins; ++k) {
        double re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // Whole turns are dropped in integers before the division, so the angle stays within
            // one turn and keeps its precision: k * i = n + 5 gives the same angle as 5.
            const double a =
                -2.0 * std::numbers::pi * static_cast<double>(k * i % n) / static_cast<double>(n);
            re += windowed[i] * std::cos(a);
            im += windowed[i] * std::sin(a);
        }
        bins[k] = std::hypot(re, im) * Spectrum::kScale;
    }
    return bins;
}

}  // namespace

// On every built-in track, blocks from the start to the end of the track: each bin within
// 1e-4 of the transform's definition, at the scale the beat thresholds were set for.
TEST(Spectrum, MatchesTheTransformOnTheBuiltInTracks) {
    std::vector<fs::path> tracks;
    for (const auto& e : fs::directory_iterator(musicDir()))
        if (e.path().extension() == ".ogg") tracks.push_back(e.path());
    // Without a track the loop below would compare nothing and still pass.
    ASSERT_FALSE(tracks.empty()) << musicDir();
    // One instance serves all blocks of all tracks, so anything carried over from an earlier block
    // would show as a mismatch in a later one.
    Spectrum spectrum;
    std::vector<float> block(Spectrum::kSize), bins(Spectrum::kBins);
    for (const fs::path& track : tracks) {
        SCOPED_TRACE(track.filename().string());
        const engine::DecodeResult decoded = engine::AudioDecoder::decodeFile(track, 48000);
        ASSERT_TRUE(decoded.clip) << decoded.error;
        const engine::AudioClip& clip = *decoded.clip;
        const std::size_t frames = clip.frames();
        // Keeps the unsigned subtraction below from wrapping, and the starts over 9 / 5 = 1.8
        // blocks apart, so no two blocks overlap.
        ASSERT_GT(frames, 10 * Spectrum::kSize);
        double loudest = 0.0;
        for (int part = 0; part < 6; ++part) {
            // Part 0 starts at frame 0 and part 5 at frames - kSize, the last place where a full
            // block fits.
            const std::size_t start =
                (frames - Spectrum::kSize) * static_cast<std::size_t>(part) / 5;
            // Samples are interleaved, so stepping by kChannels takes the first channel alone.
            for (std::size_t i = 0; i < Spectrum::kSize; ++i)
                block[i] = clip.samples[(start + i) * engine::AudioClip::kChannels];
            spectrum.compute(block.data(), bins.data());
            const std::vector<double> want = reference(block.data());
            for (std::size_t k = 0; k < Spectrum::kBins; ++k) {
                ASSERT_GE(bins[k], 0.0f);
                ASSERT_NEAR(bins[k], want[k], 1e-4) << "bin " << k << " of block " << part;
                loudest = std::max(loudest, want[k]);
            }
        }
        // Silent blocks would match trivially; the level is taken from the reference, not from the
        // code under test.
        EXPECT_GT(loudest, 0.01) << "the blocks hold music";
    }
}
