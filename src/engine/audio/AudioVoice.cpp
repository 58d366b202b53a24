// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioVoice.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

// Controls a voice through one VoiceState that the mixer reads and advances while it mixes. Until
// awake() binds mixer_, calls change the state directly; afterwards withState() runs the same code
// under the mixer's lock. Settings made early, even a play(), are therefore kept and take effect
// once the mixer has the voice. Callbacks given to withState() use state_ directly, as calling
// another accessor from inside one would enter the lock twice.
template <class Fn>
decltype(auto) AudioVoice::withState(Fn&& fn) const {
    // Before it wakes the mixer does not see this voice yet.
    if (!mixer_) return fn();
    return mixer_->locked(std::forward<Fn>(fn));
}

AudioVoice::AudioVoice() : state_(std::make_unique<VoiceState>()) {}

AudioVoice::AudioVoice(const AudioVoice& other)
    : Component(other), state_(std::make_unique<VoiceState>()) {
    // Only the source needs its lock: the new state is not registered with a mixer yet, and mixer_
    // stays null until the copy's own awake().
    other.withState([&] {
        state_->clip = other.state_->clip;
        state_->volume = other.state_->volume;
        state_->pitch = other.state_->pitch;
        state_->bus = other.state_->bus;
        state_->loop = other.state_->loop;
    });
}

AudioVoice::~AudioVoice() {
    // Must happen before state_ is freed, since the mixer keeps a bare pointer to it.
    if (mixer_) mixer_->remove(state_.get());
}

void AudioVoice::awake() {
    if (mixer_) return;
    mixer_ = &engine().service<AudioSystem>().mixer();
    mixer_->add(state_.get());
}

void AudioVoice::setClip(std::shared_ptr<const AudioClip> clip) {
    // The old clip is released outside the lock: freeing a long track takes a while.
    std::shared_ptr<const AudioClip> old = withState([&] {
        state_->playing = false;
        state_->paused = false;
        state_->position = 0.0;
        return std::exchange(state_->clip, std::move(clip));
    });
    // Compared after the swap, so binding the same clip again rewinds the voice without stopping
    // the stream it still uses.
    if (old && old->stream && old != this->clip()) old->stream->stop();
}

std::shared_ptr<const AudioClip> AudioVoice::clip() const {
    return withState([&] { return state_->clip; });
}

void AudioVoice::setVolume(float volume) {
    withState([&] { state_->volume = std::clamp(volume, 0.0f, 1.0f); });
}

float AudioVoice::volume() const {
    return withState([&] { return state_->volume; });
}

void AudioVoice::setPitch(float pitch) {
    withState([&] { state_->pitch = std::max(pitch, 0.0f); });
}

float AudioVoice::pitch() const {
    return withState([&] { return state_->pitch; });
}

void AudioVoice::setLoop(bool loop) {
    withState([&] { state_->loop = loop; });
}

bool AudioVoice::loop() const {
    return withState([&] { return state_->loop; });
}

void AudioVoice::setBus(int bus) {
    withState([&] { state_->bus = std::clamp(bus, 0, Mixer::kBuses - 1); });
}

int AudioVoice::bus() const {
    return withState([&] { return state_->bus; });
}

void AudioVoice::play(double fromSeconds) {
    withState([&] {
        VoiceState& s = *state_;
        const double rate = s.clip ? s.clip->sampleRate : 0.0;
        // Positions count frames, not seconds: play(1.5) on a 48000 Hz clip starts at frame 72000.
        // Without a clip the rate is 0, so the position is 0 and the voice does not start.
        s.position = std::max(fromSeconds, 0.0) * rate;
        s.playing = s.clip != nullptr;
        s.paused = false;
    });
}

void AudioVoice::pause() {
    withState([&] {
        if (state_->playing) state_->paused = true;
    });
}

void AudioVoice::resume() {
    withState([&] { state_->paused = false; });
}

void AudioVoice::stop() {
    withState([&] {
        state_->playing = false;
        state_->paused = false;
        state_->position = 0.0;
        // A stopped track gives back its decoder and ring until it plays again.
        if (state_->clip && state_->clip->stream) state_->clip->stream->stop();
    });
}

bool AudioVoice::isPlaying() const {
    return withState([&] { return state_->playing && !state_->paused; });
}

bool AudioVoice::isPaused() const {
    return withState([&] { return state_->playing && state_->paused; });
}

double AudioVoice::time() const {
    return withState([&] {
        const VoiceState& s = *state_;
        return s.clip && s.clip->sampleRate > 0 ? s.position / s.clip->sampleRate : 0.0;
    });
}

void AudioVoice::setTime(double seconds) {
    withState([&] {
        VoiceState& s = *state_;
        if (!s.clip) return;
        const double end = static_cast<double>(s.clip->frames());
        // On a 2 s clip at 48000 Hz, 3 s lands on frame 96000, the end. A decoded clip that is
        // playing then stops at the next mix, or wraps to 0 when it loops.
        s.position = std::clamp(seconds * s.clip->sampleRate, 0.0, end);
    });
}

}  // namespace engine
