// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/SpectrumGain.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

// Seconds over which the average follows the music.
constexpr float kMeanSeconds = 3.0f;
// A typical hit below this weighted level is boosted no further: below about −50 dBFS of
// bright noise there is nothing worth pulsing to.
constexpr float kQuietestHit = 0.225f;

}  // namespace

float SpectrumGain::weightedLevel(const float* bins, std::size_t count) {
    float sum = 0.0f;
    for (std::size_t j = 0; j < count; ++j) sum += bins[j] * static_cast<float>(j + 1);
    return count ? sum / static_cast<float>(count) * 10.0f : 0.0f;
}

void SpectrumGain::reset() {
    *this = SpectrumGain();
}

// Until four seconds have been heard, some blocks are still zero, so a ranking would read too low.
// The loudest level so far, this call's included, stands in.
float SpectrumGain::typicalHit(float level) const {
    if (heard_ < kBlockSeconds * static_cast<float>(kBlocks)) {
        return std::max(level, *std::max_element(blocks_.begin(), blocks_.end()));
    }
    // The block at block_ is still filling and is left out, so 31 finished blocks are ranked and
    // the third loudest lands at index 2.
    std::array<float, kBlocks - 1> finished{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        if (i != block_) finished[n++] = blocks_[i];
    }
    std::nth_element(finished.begin(), finished.begin() + (kHitRank - 1), finished.end(),
                     std::greater<>());
    return finished[kHitRank - 1];
}

void SpectrumGain::apply(float* bins, std::size_t count, float seconds) {
    const float level = weightedLevel(bins, count);
    const float dt = std::clamp(seconds, 0.0f, 0.5f);
    // Starting the mean at the first level makes that call read as a steady sound: share is at
    // most 0.5, so the result is at most 3 × 0.125 = 0.375.
    if (!primed_) {
        mean_ = level;
        primed_ = true;
    }
    const float hit = std::max(typicalHit(level), kQuietestHit);
    // The lower ratio wins, so a level must be twice the mean to reach a share of 1. With level 2,
    // hit 2 and mean 0.5 the ratios are 1 and 2: wanted is 3 and the gain 1.5. A share of 1.6
    // would give 12.3 and is held at 12.
    const float share = std::min(level / hit, kRestShare * level / std::max(mean_, 1e-6f));
    const float wanted = std::min(kTopLevel, kHitLevel * share * share * share);
    gain_ = level > 0.0f && std::isfinite(level) ? wanted / level : 1.0f;
    mean_ += (level - mean_) * (1.0f - std::exp(-dt / kMeanSeconds));
    heard_ += dt;
    blockTime_ += dt;
    // One call moves on by at most one block; time left over stays in blockTime_ for the next
    // calls. The block entered is cleared first because it still holds its level from the previous
    // round.
    if (blockTime_ >= kBlockSeconds) {
        blockTime_ -= kBlockSeconds;
        block_ = (block_ + 1) % kBlocks;
        blocks_[block_] = 0.0f;
    }
    blocks_[block_] = std::max(blocks_[block_], level);
    for (std::size_t j = 0; j < count; ++j) bins[j] *= gain_;
}

}  // namespace engine
