// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace synth {

// Every clip and track is rendered at the engine's device rate, so nothing resamples at load.
inline constexpr int kRate = 48000;
inline constexpr float kPi = 3.14159265358979f;

using Mono = std::vector<float>;

// Two equally long channels.
struct Stereo {
    Mono l;
    Mono r;

    explicit Stereo(std::size_t frames = 0) : l(frames, 0.0f), r(frames, 0.0f) {}
    std::size_t frames() const { return l.size(); }
};

inline std::size_t samplesFor(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(seconds * kRate + 0.5);
}
inline float dbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}
inline float gainToDb(float gain) {
    return 20.0f * std::log10(std::max(gain, 1e-9f));
}
inline float midiToHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Adds `src` into `dst` from sample `at`, cut at the end of `dst`.
void mixInto(Mono& dst, std::size_t at, const Mono& src, float gain = 1.0f);
// Adds a mono source into both channels with a constant-power pan (-1 left .. 1 right).
void mixInto(Stereo& dst, std::size_t at, const Mono& src, float gain, float pan = 0.0f);
void mixInto(Stereo& dst, std::size_t at, const Stereo& src, float gain = 1.0f);

// Raised-cosine fades at both ends; every clip gets them so no edge clicks.
void fadeEdges(Mono& x, float inSeconds, float outSeconds);
void fadeEdges(Stereo& x, float inSeconds, float outSeconds);

// Exponential decay envelope with a short linear attack, the shape of most percussive hits.
inline float hitEnvelope(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Attack, hold at 1, then a linear release over `release`, all in seconds.
float gateEnvelope(float t, float attack, float length, float release);

float peakOf(const Mono& x);

}  // namespace synth
