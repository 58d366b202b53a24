// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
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
    // Set for a streamed track, which plays on one voice at a time.
    std::shared_ptr<AudioStream> stream;

    // Number of sample frames (one value per channel each).
    std::size_t frames() const { return stream ? stream->frames() : samples.size() / kChannels; }
    // Length in seconds.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

}  // namespace engine
