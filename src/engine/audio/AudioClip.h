// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"

namespace engine {

// Decoded sound: interleaved stereo float PCM at the mixer's rate, or a track streamed from
// its file while it plays (no samples then). Shared, read-only once built, so the mixer
// thread can keep playing it while the game drops its copy.
struct AudioClip {
    static constexpr int kChannels = 2;

    std::string name;
    int sampleRate = 48000;
    // Interleaved left, right.
    std::vector<float> samples;
    // A clip read from a 16-bit file keeps the file's values here instead of `samples`, in
    // half the memory; sample i is toFloat(pcm16[i]).
    std::vector<std::int16_t> pcm16;
    // Set for a streamed track, which plays on one voice at a time.
    std::shared_ptr<AudioStream> stream;

    // Number of sample frames (one value per channel each).
    std::size_t frames() const {
        if (stream) return stream->frames();
        return (pcm16.empty() ? samples.size() : pcm16.size()) / kChannels;
    }
    // Interleaved sample i, whichever form holds it.
    float sample(std::size_t i) const { return pcm16.empty() ? samples[i] : toFloat(pcm16[i]); }
    // A 16-bit value as the float the codecs give for it.
    static float toFloat(std::int16_t v) { return static_cast<float>(v) * (1.0f / 32768.0f); }
    // Length in seconds.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

}  // namespace engine
