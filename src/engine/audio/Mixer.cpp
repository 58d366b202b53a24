#include "engine/audio/Mixer.h"

#include <algorithm>

namespace engine {

void Mixer::add(VoiceState* voice) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

void Mixer::remove(VoiceState* voice) {
    std::lock_guard<std::mutex> hold(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::setBusVolume(int bus, float volume) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (bus >= 0 && bus < kBuses) busVolume_[bus] = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::busVolume(int bus) const {
    return bus >= 0 && bus < kBuses ? busVolume_[bus] : 0.0f;
}

void Mixer::copyHistory(const VoiceState& voice, float* out) {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::size_t n = VoiceState::kHistory;
    for (std::size_t i = 0; i < n; ++i) out[i] = voice.history[(voice.historyAt + i) & (n - 1)];
}

void Mixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * AudioClip::kChannels, 0.0f);
    std::lock_guard<std::mutex> hold(mutex_);
    for (VoiceState* voice : voices_) {
        if (voice->playing && !voice->paused) mixVoice(*voice, out, frames);
    }
    limiter_.process(out, frames);
}

void Mixer::mixVoice(VoiceState& v, float* out, std::size_t frames) {
    const AudioClip* clip = v.clip.get();
    const std::size_t length = clip ? clip->frames() : 0;
    const float* s = clip ? clip->samples.data() : nullptr;
    const float gain = std::clamp(v.volume, 0.0f, 1.0f) * busVolume(v.bus);
    const double step = std::max(v.pitch, 0.0f);
    const std::size_t mask = VoiceState::kHistory - 1;
    double pos = v.position;
    std::size_t at = v.historyAt;
    bool ended = length == 0;
    for (std::size_t i = 0; i < frames && !ended; ++i) {
        if (pos >= static_cast<double>(length)) {
            ended = true;
            break;
        }
        // Linear interpolation between neighbouring frames: pitch resamples like a record.
        const std::size_t k = static_cast<std::size_t>(pos);
        const std::size_t k1 = k + 1 < length ? k + 1 : k;
        const float f = static_cast<float>(pos - static_cast<double>(k));
        const float left = s[2 * k] + (s[2 * k1] - s[2 * k]) * f;
        const float right = s[2 * k + 1] + (s[2 * k1 + 1] - s[2 * k + 1]) * f;
        out[2 * i] += left * gain;
        out[2 * i + 1] += right * gain;
        v.history[at] = left;
        at = (at + 1) & mask;
        pos += step;
    }
    v.historyAt = at;
    if (ended || pos >= static_cast<double>(length)) {
        v.playing = false;
        v.paused = false;
        v.position = 0.0;
    } else {
        v.position = pos;
    }
}

}  // namespace engine
