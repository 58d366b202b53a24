// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"

namespace engine {

// Plays one clip with a volume and a pitch; pitch changes speed and pitch together, like a
// record. Lives on a scene object; the audio system's mixer plays it. A streamed clip
// (AudioClip::stream) plays on one voice at a time.
class AudioVoice final : public Component {
    ENGINE_COMPONENT(AudioVoice)

public:
    AudioVoice();
    // A copy has the same clip and settings and is not playing.
    AudioVoice(const AudioVoice& other);
    ~AudioVoice() override;

    // Binds a clip; stops the voice.
    void setClip(std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> clip() const;
    // 0 to 1.
    void setVolume(float volume);
    float volume() const;
    // Playback rate; 2 plays twice as fast and an octave higher. 0 holds the sound still.
    void setPitch(float pitch);
    float pitch() const;
    // A decoded clip starts over at its end, with no gap, until stopped.
    void setLoop(bool loop);
    bool loop() const;
    // Mixer group whose gain applies on top of the volume (see Mixer::setBusVolume).
    void setBus(int bus);
    int bus() const;

    // Starts from `fromSeconds`, restarting a voice that is playing or paused.
    void play(double fromSeconds = 0.0);
    // Holds the position; resume() continues from it.
    void pause();
    void resume();
    // Stops and rewinds to 0.
    void stop();
    // True while it sounds (started, not paused, not at the clip's end).
    bool isPlaying() const;
    bool isPaused() const;
    // Play position in seconds; 0 once the clip has played to its end or the voice stopped.
    double time() const;
    void setTime(double seconds);

    // Hands the voice to the audio system's mixer; until then it only records calls.
    void awake() override;

    // The mixer's view of this voice, for the spectrum.
    const VoiceState& state() const { return *state_; }

private:
    template <class Fn>
    decltype(auto) withState(Fn&& fn) const;

    std::unique_ptr<VoiceState> state_;
    // Set at wake-up; the mixer outlives every scene object.
    Mixer* mixer_ = nullptr;
};

}  // namespace engine
