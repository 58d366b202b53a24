// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/EngineBed.h"

#include <algorithm>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "music/AudioManager.h"
#include "run/Game.h"
#include "run/Spawner.h"

namespace game {

// Looks the sound up by name among the loaded effects and starts it silent at the slow pitch;
// frameStep() then brings it up to the road's level.
void EngineBed::start() {
    engine::AudioVoice* v = voice.get();
    AudioManager* audio = AudioManager::instance.get();
    if (!v || !audio) return;
    for (const auto& sound : audio->soundEffectsList) {
        if (sound->name != clipName) continue;
        // A clip that does not become ready ends the search and gets the same warning as a missing
        // name.
        if (!AudioManager::waitForClip(*sound)) break;
        v->setClip(sound->clip);
        v->setBus(AudioManager::kEffectsBus);
        v->setLoop(true);
        v->setVolume(0.0f);
        v->setPitch(slowPitch);
        v->play();
        return;
    }
    engine::Log::warning("EngineBed: no built-in sound '", clipName, "'; the run has no bed");
}

float EngineBed::speedFraction() const {
    const Spawner* spawner = Spawner::instance.get();
    const float speed =
        (spawner ? static_cast<float>(spawner->EnemyVelocity) : 0.0f) * time().timeScale;
    // An empty or reversed range would divide by zero or turn the scale round, so it counts as
    // slow.
    if (fastSpeed <= slowSpeed) return 0.0f;
    // With the default range a speed of 6750 gives 5250 / 10500 = 0.5, which makes a volume of 0.2
    // and a pitch of 1.075.
    return std::clamp((speed - slowSpeed) / (fastSpeed - slowSpeed), 0.0f, 1.0f);
}

float EngineBed::targetVolume() const {
    const Game* game = Game::instance.get();
    if (time().timeScale == 0.0f || !game || game->ended) return 0.0f;
    return slowVolume + (fastVolume - slowVolume) * speedFraction();
}

void EngineBed::frameStep() {
    engine::AudioVoice* v = voice.get();
    if (!v || !v->clip()) return;
    const float target = targetVolume();
    // Frozen, the bed stops at once; otherwise it glides towards the road's level.
    if (time().timeScale == 0.0f) {
        v->setVolume(0.0f);
        if (v->isPlaying()) v->pause();
        return;
    }
    if (v->isPaused()) v->resume();
    // Unscaled time keeps the glide equally quick in slow motion. The cap stops a long frame from
    // overshooting: at a rate of 3, a frame of a third of a second or more lands on the target.
    const float step = std::min(1.0f, time().unscaledDeltaTime * followRate);
    v->setVolume(v->volume() + (target - v->volume()) * step);
    const float pitch = slowPitch + (fastPitch - slowPitch) * speedFraction();
    v->setPitch(v->pitch() + (pitch - v->pitch()) * step);
}

}  // namespace game
