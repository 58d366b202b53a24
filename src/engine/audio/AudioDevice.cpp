#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace engine {

AudioDevice::~AudioDevice() {
    close();
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::open() {
    close();
    if (!sdlAudioInit_) {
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
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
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
