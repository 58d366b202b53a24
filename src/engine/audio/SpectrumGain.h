#pragma once

#include <array>
#include <cstddef>

namespace engine {

// A slow automatic gain for the spectrum of one stream, so quiet and loud music move the
// beat-following visuals alike. It watches the spectrum's frequency-weighted level (every
// bin times its index + 1, summed, over the bin count, times 10: the figure beat visuals
// compare with their thresholds) and scales the bins so that the loudest hit of the last
// second or so reads kHitLevel, just over the beat threshold of 1.75: a hit lifts the band
// over it briefly and the band's slow fall brings it back before the next. A hit at least
// kAccentRatio times every one of the last 1.5 s (a crash on a downbeat, a drop) reads
// kAccentLevel, over the 3.0 of the picture pulse. Calibrated on the built-in tracks at 60 frames a
// second: over their bodies the band is above 1.75 on about a quarter of the frames and
// every kick lifts it within 60 ms (with a fixed scale it stayed above on three frames in
// four). Steady sounds (a held tone, a drone) are held at kRestLevel, under the
// threshold, and silence stays silent.
class SpectrumGain {
public:
    static constexpr float kHitLevel = 1.8f;
    static constexpr float kRestLevel = 1.0f;
    static constexpr float kAccentRatio = 1.4f;
    static constexpr float kAccentLevel = 3.5f;

    // The weighted level of `bins` (count of them), as described above.
    static float weightedLevel(const float* bins, std::size_t count);

    // Scales `bins` in place after `seconds` of the stream since the last call.
    void apply(float* bins, std::size_t count, float seconds);
    // Forgets the stream; the next one starts afresh.
    void reset();
    float gain() const { return gain_; }

private:
    // Loudest level of each of the last kBlocks stretches of kBlockSeconds.
    static constexpr std::size_t kBlocks = 12;
    static constexpr float kBlockSeconds = 0.125f;

    // The loudest level of the finished stretches.
    float recentLoudest() const;

    std::array<float, kBlocks> blocks_{};
    std::size_t block_ = 0;
    float blockTime_ = 0.0f;
    float heard_ = 0.0f;
    float peak_ = 0.0f;
    float mean_ = 0.0f;
    float gain_ = 1.0f;
    bool primed_ = false;
};

}  // namespace engine
