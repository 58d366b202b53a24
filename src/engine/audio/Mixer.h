// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Limiter.h"

namespace engine {

// One playing sound as the mixer sees it. The game thread changes it only through
// Mixer::locked(), so the mixer thread never reads half an update.
struct VoiceState {
    // Samples of channel 0 kept for the spectrum; a power of two.
    static constexpr std::size_t kHistory = 1024;

    std::shared_ptr<const AudioClip> clip;
    // Play position in sample frames; fractional while pitched.
    double position = 0.0;
    float volume = 1.0f;
    float pitch = 1.0f;
    int bus = 0;
    bool playing = false;
    bool paused = false;
    // A decoded clip starts over at its end instead of stopping (streams do not loop).
    bool loop = false;
    // Channel 0 of what the voice put out before its volume, a ring ending at historyAt.
    std::array<float, kHistory> history{};
    std::size_t historyAt = 0;
};

// Sums the playing voices into interleaved stereo float through a master limiter, so a
// pile of loud effects over the music never clips. Called from the audio device's thread,
// or from the game thread when there is no device.
class Mixer {
public:
    static constexpr int kBuses = 4;

    explicit Mixer(int sampleRate);

    // Frames per second of the output and of every clip it plays.
    int sampleRate() const { return sampleRate_; }

    // Starts or stops considering a voice; the caller owns it and keeps it alive until
    // removed.
    void add(VoiceState* voice);
    void remove(VoiceState* voice);

    // Runs `fn` while the mixer is held; keep it short, the device thread waits meanwhile.
    template <class Fn>
    decltype(auto) locked(Fn&& fn) {
        std::lock_guard<std::mutex> hold(mutex_);
        return fn();
    }

    // Writes `frames` frames of the mix into `out` (2 floats per frame), advancing every
    // playing voice; a voice that reaches its clip's end stops and rewinds to 0. The output
    // runs Limiter::kLookAhead frames behind the voices. A streamed voice whose next frames
    // are not decoded yet holds still, unless `waitForStreams` has the mix wait for them.
    void mix(float* out, std::size_t frames, bool waitForStreams = false);

    // Gain of a group of voices (music, effects), applied on top of their own volume.
    void setBusVolume(int bus, float volume);
    float busVolume(int bus) const;

    // The last VoiceState::kHistory samples of channel 0 of `voice`, oldest first.
    void copyHistory(const VoiceState& voice, float* out);

private:
    void mixVoice(VoiceState& voice, float* out, std::size_t frames);
    void mixStream(VoiceState& voice, AudioStream& stream, float* out, std::size_t frames,
                   bool wait);
    // Adds one frame of the voice at `left`, `right` and records it for the spectrum.
    static void put(VoiceState& voice, float left, float right, float gain, float* out);
    static void end(VoiceState& voice);

    int sampleRate_;
    std::mutex mutex_;
    std::vector<VoiceState*> voices_;
    // Input frames of a streamed voice for one pass of its mix.
    std::vector<float> streamFrames_;
    std::array<float, kBuses> busVolume_{};
    Limiter limiter_;
};

}  // namespace engine
