// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/NowPlayingCard.h"

#include <algorithm>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "music/AudioManager.h"

namespace game {

void NowPlayingCard::start() {
    group_ = object().get<engine::CanvasGroup>();
    // The card first appears large, whether or not its track has started yet.
    largeLeft_ = largeSeconds;
}

bool NowPlayingCard::hidden() const {
    return std::any_of(panels.begin(), panels.end(), [](const engine::Ref<engine::Object>& p) {
        return p && p->activeInHierarchy();
    });
}

bool NowPlayingCard::trackStarted() {
    AudioManager* audio = AudioManager::instance.get();
    engine::AudioVoice* voice = audio ? audio->musicVoice() : nullptr;
    if (!voice || !voice->isPlaying()) return false;
    // A new voice is a new track; the same voice playing from further back is a track
    // started again (the game scene loops its track).
    const bool started = voice != voice_.get() || voice->time() < lastTrackTime_;
    voice_ = voice;
    lastTrackTime_ = voice->time();
    return started;
}

void NowPlayingCard::frameStep() {
    if (trackStarted()) largeLeft_ = largeSeconds;
    const bool covered = hidden();
    if (group_) group_->setAlpha(covered ? 0.0f : 1.0f);
    // Real time: the card keeps its pace through pauses, slow motion and boosts.
    const float dt = time().unscaledDeltaTime;
    if (!covered) largeLeft_ = std::max(0.0f, largeLeft_ - dt);
    const float step = resizeSeconds > 0.0f ? dt / resizeSeconds : 1.0f;
    shrunk_ = std::clamp(shrunk_ + (largeLeft_ > 0.0f ? -step : step), 0.0f, 1.0f);
    place();
}

void NowPlayingCard::place() {
    const float t = shrunk_ * shrunk_ * (3.0f - 2.0f * shrunk_);
    const float scale = 1.0f + (chipScale - 1.0f) * t;
    const glm::vec2 at = largePosition + (chipPosition - largePosition) * t;
    object().setLocalScale({scale, scale, 1.0f});
    object().setLocalPosition({at.x, at.y, 0.0f});
}

}  // namespace game
