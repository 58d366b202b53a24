// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/TempAudioPlayer.h"

#include "engine/core/Log.h"
#include "music/AudioManager.h"

namespace game {

// Asks the shared audio manager for a random internal track, or logs a warning and starts nothing
// without one.
void TempAudioPlayer::awake() {
    if (AudioManager* audio = AudioManager::instance.get()) {
        audio->PlayRandomInternalMusic();
    } else {
        engine::Log::warning("TempAudioPlayer: no audio service to start the music");
    }
}

}  // namespace game
