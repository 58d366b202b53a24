// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioVoice;
}

namespace game {

// A quiet engine and wind bed under the run, so that a run with the music turned down is
// not silent between its events. It loops on the effects bus, rises in pitch and volume
// with the road's speed as the player sees it (the traffic's speed times the time scale),
// and falls silent in a pause, on a tutorial panel and once the run has ended.
class EngineBed : public engine::Behaviour {
    ENGINE_COMPONENT(EngineBed)
public:
    // Scene data: the built-in sound, its voice, and how it follows the road.
    std::string clipName = "Engine Bed";
    engine::Ref<engine::AudioVoice> voice;
    // Road speeds (traffic speed x time scale) for the quietest and the loudest bed.
    float slowSpeed = 1500.0f;
    float fastSpeed = 12000.0f;
    float slowVolume = 0.1f;
    float fastVolume = 0.3f;
    float slowPitch = 0.8f;
    float fastPitch = 1.35f;
    // How quickly the volume follows, per real second; a pause silences it at once.
    float followRate = 3.0f;

    void start() override;
    void frameStep() override;

    // The volume the bed is heading for this frame.
    float targetVolume() const;

private:
    float speedFraction() const;
};

}  // namespace game
