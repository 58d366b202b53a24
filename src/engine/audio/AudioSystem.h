// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioRequest.h"
#include "engine/audio/DecodeQueue.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Spectrum.h"
#include "engine/audio/SpectrumGain.h"
#include "engine/core/EngineService.h"

namespace engine {

class AudioVoice;

// The engine's sound: the mixer, the output device, clip loading, media requests and the
// spectrum. Created after the app's window is open, it plays through the default output,
// opened off the main thread once the first frame is out;
// headless, offscreen and in tests (or with no output found) it mixes as much audio as
// each frame's unscaled time asks, so voices end and spectra move exactly as they would.
class AudioSystem : public EngineService {
public:
    static constexpr int kSampleRate = 48000;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // Plays through the system's default output from now on (done by itself in a windowed
    // app). With no output the game goes on silently after one log line; a missing or lost
    // output is tried again every few seconds.
    void openDevice();
    // True while an output device is playing the mix.
    bool hasDevice() const { return !opening_.valid() && device_.isOpen(); }
    // Milliseconds of sound per output buffer: the mix's share of the latency; 0 without
    // a device.
    double outputBufferMilliseconds() const {
        return hasDevice() ? device_.bufferMilliseconds() : 0.0;
    }

    Mixer& mixer() { return mixer_; }
    int sampleRate() const { return mixer_.sampleRate(); }

    // The files of the asset folder `folder` ("Music", "Sounds"), in file-name order;
    // nothing (after one log line) when it cannot be listed.
    std::vector<std::filesystem::path> assetFiles(std::string_view folder);

    // Decodes the file at a "file://" address on a worker thread; requests are decoded in
    // the order they are made, a few at a time.
    std::shared_ptr<AudioRequest> requestClip(std::string url);
    // As requestClip, for a track: its clip streams from the file as it plays, a few
    // seconds decoded ahead, instead of being decoded whole.
    std::shared_ptr<AudioRequest> requestStream(std::string url);
    // Waits for every decode still running and reports them done at once: the end of a
    // loading phase that must not spill into what follows.
    void waitForRequests();

    // Magnitude spectrum of channel 0 of what `voice` has just played (Blackman window,
    // 0 Hz to half the output rate) into `out`, whose size must be Spectrum::kBins. Taken
    // before the voice's volume and bus gain, so turning the music down keeps the visuals,
    // and mapped by a gain (SpectrumGain) that follows the voice, so quiet and loud tracks
    // pulse alike and every beat reaction gets the range its rule expects. Meant to be called once a frame for one voice; allocates nothing.
    void getSpectrum(const AudioVoice& voice, std::span<float> out);

    // Mixes by frame time when there is no device; checks the device; finishes requests.
    void frameBegin() override;

private:
    void mixByFrameTime(float seconds);
    void checkDevice();
    void tryDevice();
    void deviceTried(bool opened);
    void finishRequests();
    std::shared_ptr<AudioRequest> startRequest(std::string url, bool stream);

    Mixer mixer_;
    AudioDevice device_;
    Spectrum spectrum_;
    SpectrumGain spectrumGain_;
    // Only compared, never followed: a different voice restarts the gain.
    const VoiceState* gainVoice_ = nullptr;
    std::vector<float> scratch_;
    std::vector<float> history_;
    double framesOwed_ = 0.0;
    bool wantDevice_ = false;
    // Until the first attempt is over, a missing output is warned about; later ones are quiet.
    bool firstAttempt_ = true;
    double nextReopen_ = 0.0;
    // A windowed app's attempt running on a worker; the device is not touched meanwhile.
    std::future<bool> opening_;
    // The windowed app's first attempt waits for this frame, after the first one is shown.
    std::uint64_t openFrom_ = 0;
    std::unique_ptr<DecodeQueue> queue_;
    std::vector<std::shared_ptr<AudioRequest>> pending_;
};

}  // namespace engine
