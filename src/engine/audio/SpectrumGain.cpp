#include "engine/audio/SpectrumGain.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Seconds for the remembered peak to fall most of the way back: about two beats, so each
// bar's hits set the gain for the next, and a quieter section is picked up within bars.
constexpr float kPeakSeconds = 1.0f;
// Seconds over which the average follows the music.
constexpr float kMeanSeconds = 3.0f;
// The gain never boosts by more than this: below about -50 dBFS of bright noise there is
// nothing worth pulsing to.
constexpr float kMaxGain = 8.0f;
constexpr float kMinGain = 0.02f;

}  // namespace

float SpectrumGain::weightedLevel(const float* bins, std::size_t count) {
    float sum = 0.0f;
    for (std::size_t j = 0; j < count; ++j) sum += bins[j] * static_cast<float>(j + 1);
    return count ? sum / static_cast<float>(count) * 10.0f : 0.0f;
}

void SpectrumGain::reset() {
    *this = SpectrumGain();
}

float SpectrumGain::recentLoudest() const {
    float loudest = 0.0f;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        if (i != block_) loudest = std::max(loudest, blocks_[i]);
    }
    return loudest;
}

void SpectrumGain::apply(float* bins, std::size_t count, float seconds) {
    const float level = weightedLevel(bins, count);
    const float dt = std::clamp(seconds, 0.0f, 0.5f);
    if (!primed_) {
        mean_ = level;
        primed_ = true;
    }
    const float recent = recentLoudest();
    peak_ = std::max(level, peak_ * std::exp(-dt / kPeakSeconds));
    float reference = peak_;
    // An accent, well above every hit of the last second and a half, reads
    // kAccentLevel however loud the music: the louder beat reactions answer to those.
    if (heard_ > kBlockSeconds * kBlocks && recent > 0.0f && level > kAccentRatio * recent) {
        reference = level * kHitLevel / kAccentLevel;
    }
    const float wanted =
        std::min(kHitLevel / std::max(reference, 1e-6f), kRestLevel / std::max(mean_, 1e-6f));
    gain_ = std::clamp(wanted, kMinGain, kMaxGain);
    mean_ += (level - mean_) * (1.0f - std::exp(-dt / kMeanSeconds));
    heard_ += dt;
    blockTime_ += dt;
    if (blockTime_ >= kBlockSeconds) {
        blockTime_ -= kBlockSeconds;
        block_ = (block_ + 1) % kBlocks;
        blocks_[block_] = 0.0f;
    }
    blocks_[block_] = std::max(blocks_[block_], level);
    for (std::size_t j = 0; j < count; ++j) bins[j] *= gain_;
}

}  // namespace engine
