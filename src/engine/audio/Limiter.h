// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

namespace engine {

// The master bus's safety net: a look-ahead peak limiter with a soft knee on interleaved
// stereo float. Quiet material passes untouched (bit for bit below the knee), peaks are
// turned down smoothly before they arrive, and no sample leaves above the ceiling. Delays
// the signal by kLookAhead frames. Allocates nothing.
class Limiter {
public:
    // 3 ms at 48 kHz: long enough to turn down a hit before it lands without a click.
    static constexpr std::size_t kLookAhead = 144;
    // Loudest level that leaves the bus (-1 dBFS), and the knee below it in which the gain
    // starts to bend (6 dB wide, centred on the ceiling, so it starts at -4 dBFS).
    static constexpr float kCeilingDb = -1.0f;
    static constexpr float kKneeDb = 6.0f;

    Limiter();

    // Limits `frames` stereo frames of `data` in place (output is kLookAhead frames late).
    void process(float* data, std::size_t frames);
    // The gain applied to the last frame that left, 1 when idle.
    float gain() const { return lastGain_; }

private:
    static constexpr std::size_t kRing = 512;
    static_assert(kRing >= 2 * kLookAhead + 2 && (kRing & (kRing - 1)) == 0);

    float neededGain(float peak) const;
    float slidingMinimum(std::size_t at, float need);
    // Frame `at`, needing nothing, as the one frame whose need can still be the minimum.
    void queueAlone(std::size_t at);
    // The gain for the frame leaving as frame `at` enters with its need, in full.
    float gainFor(std::size_t at, float need);
    // Passes the leading run of frames below the knee while the gain rests at 1; returns
    // how many it took.
    std::size_t passQuiet(float* data, std::size_t frames);

    std::array<float, 2 * kRing> delay_{};
    // Gain each frame needs, and the frames whose need can still be the minimum.
    std::array<float, kRing> need_{};
    std::array<std::size_t, kRing> queue_{};
    std::size_t queueHead_ = 0;
    std::size_t queueTail_ = 0;
    // Released gains of the last kLookAhead frames, averaged into the applied gain.
    std::array<float, kRing> released_{};
    std::size_t releasedAt_ = 0;
    double releasedSum_ = 0.0;
    float release_ = 1.0f;
    float releaseRate_;
    float kneeStart_;
    float ceiling_;
    std::size_t written_ = 0;
    float lastGain_ = 1.0f;
    // Frames in a row (counted up to kLookAhead + 1) that needed no turning down, and that
    // also came after a quiet look-ahead and left the gain at 1.
    std::size_t quiet_ = 0;
    std::size_t rested_ = 0;
};

}  // namespace engine
