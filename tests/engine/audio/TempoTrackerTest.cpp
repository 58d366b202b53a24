// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/TempoTracker.h"

namespace {

constexpr int kRate = 22050;

// A short burst every beat at `bpm` for `seconds`.
std::vector<float> clicks(double bpm, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    for (double t = 0.5; t < seconds - 0.1; t += 60.0 / bpm) {
        const auto start = static_cast<std::size_t>(std::lround(t * kRate));
        for (int i = 0; i < kRate / 50; ++i)
            out[start + i] =
                0.5f * static_cast<float>(std::exp(-i / (0.004 * kRate)) *
                                          std::sin(2 * std::numbers::pi * 1500 * i / kRate));
    }
    return out;
}

}  // namespace

// However the audio comes in pieces (decoders hand out packets of any size), the tracker
// hears the same: the same beats and envelopes, a hop per kHop samples, the tempo it is.
TEST(TempoTracker, PiecesOfAnySizeGiveTheSameBeatsAndEnvelopes) {
    const std::vector<float> audio = clicks(120.0, 20.0);
    engine::TempoTracker whole(kRate);
    ASSERT_TRUE(whole.valid());
    whole.feed(audio);
    engine::TempoTracker pieces(kRate);
    for (std::size_t at = 0, n = 1; at < audio.size(); at += n, n = n * 7 % 1999 + 1)
        pieces.feed(std::span(audio).subspan(at, std::min(n, audio.size() - at)));

    EXPECT_EQ(whole.onsets().size(), audio.size() / engine::TempoTracker::kHop);
    EXPECT_EQ(whole.bands().size(), whole.onsets().size() * engine::TempoTracker::kBands);
    EXPECT_EQ(pieces.beats(), whole.beats());
    EXPECT_EQ(pieces.onsets(), whole.onsets());
    EXPECT_EQ(pieces.energy(), whole.energy());
    EXPECT_NEAR(whole.bpm(), 120.0, 2.0);
    EXPECT_GT(whole.beats().size(), 20u);
    // A click's onset is placed where it began.
    const auto& on = whole.onsets();
    const auto peak =
        std::max_element(on.begin(), on.begin() + static_cast<std::ptrdiff_t>(whole.hopOf(0.75)));
    EXPECT_NEAR(whole.onsetTime(static_cast<double>(peak - on.begin())), 0.5, whole.hopSeconds());
}
