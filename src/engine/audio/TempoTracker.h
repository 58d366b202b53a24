// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// Follows the beat of mono audio fed to it in pieces of any size (aubio's tempo tracker),
// and keeps the envelopes a beat map is made from: onset strength, energy and low-band
// energy at each hop.
class TempoTracker {
public:
    // Samples between two analysis frames, and the length of each frame.
    static constexpr int kHop = 128;
    static constexpr int kWindow = 1024;
    // The top of the low band (kick drums, bass), in Hz.
    static constexpr float kLowHz = 150.0f;
    // Bands of the spectrum kept per hop, spaced evenly in pitch from kLowHz to kBandsTopHz:
    // enough to hear a chord or a bass note change.
    static constexpr int kBands = 12;
    static constexpr float kBandsTopHz = 4000.0f;

    explicit TempoTracker(int sampleRate);
    ~TempoTracker();
    TempoTracker(const TempoTracker&) = delete;
    TempoTracker& operator=(const TempoTracker&) = delete;

    // False when the tracker could not be made (out of memory): feed() then does nothing.
    bool valid() const;
    void feed(std::span<const float> mono);

    int sampleRate() const { return sampleRate_; }
    double hopSeconds() const { return static_cast<double>(kHop) / sampleRate_; }
    // Seconds fed so far.
    double seconds() const { return static_cast<double>(fed_) / sampleRate_; }
    // Beat times in seconds, as the tracker placed them, in order.
    const std::vector<double>& beats() const { return beats_; }
    // The tracker's tempo at the end, in beats per minute; 0 without a beat.
    float bpm() const;
    // How sure the tracker is of its beat, 0 (not at all) to about 1.
    float confidence() const;
    // Per hop i, for the frame ending at sample (i + 1) * kHop: spectral flux (onset
    // strength), mean square of the hop's samples, and spectral energy below kLowHz.
    const std::vector<float>& onsets() const { return onsets_; }
    const std::vector<float>& energy() const { return energy_; }
    const std::vector<float>& lowEnergy() const { return lowEnergy_; }
    // kBands magnitudes per hop, hop after hop.
    const std::vector<float>& bands() const { return bands_; }
    // When the sound whose onset peaks at hop i began, in seconds: the flux of a frame
    // grows fastest as a sound reaches a quarter of the way into the window, half a hop
    // before the frame's end.
    double onsetTime(double hop) const {
        return ((hop + 1.0) * kHop - kWindow / 4.0 - kHop / 2.0) / sampleRate_;
    }
    // The hop whose onset value tells of a sound beginning at `seconds` (not rounded).
    double hopOf(double seconds) const {
        return (seconds * sampleRate_ + kWindow / 4.0 + kHop / 2.0) / kHop - 1.0;
    }

private:
    struct Aubio;

    void analyseHop();

    int sampleRate_;
    std::unique_ptr<Aubio> aubio_;
    std::vector<float> pending_;
    std::size_t fed_ = 0;
    std::vector<double> beats_;
    std::vector<float> onsets_;
    std::vector<float> energy_;
    std::vector<float> lowEnergy_;
    std::vector<float> bands_;
    // The first spectrum bin of each band, and the end of the last.
    std::vector<unsigned> bandEdges_;
};

}  // namespace engine
