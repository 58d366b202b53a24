#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Decoded sound: interleaved stereo float PCM at the mixer's rate. Shared, read-only
// once built, so the mixer thread can keep playing it while the game drops its copy.
struct AudioClip {
    static constexpr int kChannels = 2;

    std::string name;
    int sampleRate = 48000;
    // Interleaved left, right.
    std::vector<float> samples;

    // Number of sample frames (one value per channel each).
    std::size_t frames() const { return samples.size() / kChannels; }
    // Length in seconds.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

}  // namespace engine
