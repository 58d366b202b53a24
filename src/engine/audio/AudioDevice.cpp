// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

// With no sound card the ALSA library prints its own errors on stderr each time SDL tries
// it; the game says in a line of its own that it plays silently. The library is reached
// only where it is installed, so the game does not link it.
void quietAlsa() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded: SDL opens this same library, and the handler must stay in place.
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&silentAlsa);
    });
}

}  // namespace

AudioDevice::~AudioDevice() {
    close();
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::open() {
    close();
    if (!sdlAudioInit_) {
        quietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            lastError_ = SDL_GetError();
            return false;
        }
        sdlAudioInit_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kChannels;
    want.samples = kBufferFrames;
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    // No changes allowed: SDL converts if the hardware differs, so clips stay at our rate.
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        lastError_ = SDL_GetError();
        // The next attempt starts afresh, so it finds a sound server started since.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return false;
    }
    // With no changes allowed SDL promises the asked format; a driver that breaks that
    // promise would be fed samples it misreads, which is worse than silence.
    if (got.freq != want.freq || got.format != want.format || got.channels != want.channels) {
        lastError_ = "the output gave " + std::to_string(got.freq) + " Hz, " +
                     std::to_string(got.channels) + " channels, format " +
                     std::to_string(got.format) + " instead of 48000 Hz float stereo";
        close();
        return false;
    }
    bufferFrames_ = got.samples;
    if (!described_) {
        Log::info("Audio: output ", got.freq, " Hz, ", static_cast<int>(got.channels),
                  " channels, 32-bit float, buffer of ", got.samples, " frames (",
                  std::lround(bufferMilliseconds() * 10.0) / 10.0, " ms)");
        described_ = true;
    }
    description_ = describe();
    return true;
}

void AudioDevice::start() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void AudioDevice::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    bufferFrames_ = 0;
}

std::string AudioDevice::describe() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    std::string name = "default output";
#if SDL_VERSION_ATLEAST(2, 24, 0)
    char* found = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&found, &spec, 0) == 0 && found) name = found;
    SDL_free(found);
#endif
    return Log::join(driver ? driver : "unknown driver", " \"", name, "\", ", mixer_.sampleRate(),
                     " Hz, buffer ", bufferFrames_, " frames (",
                     std::lround(bufferMilliseconds() * 10.0) / 10.0, " ms)");
}

double AudioDevice::bufferMilliseconds() const {
    return 1000.0 * bufferFrames_ / mixer_.sampleRate();
}

void AudioDevice::releaseThread() {
    SDL_TLSCleanup();
}

bool AudioDevice::windowed() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool AudioDevice::isAlive() const {
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED;
}

void AudioDevice::callback(void* user, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(user);
    const std::size_t frames =
        static_cast<std::size_t>(bytes) / (sizeof(float) * AudioClip::kChannels);
    self->mixer_.mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
