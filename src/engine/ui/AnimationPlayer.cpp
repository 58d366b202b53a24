// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Starts a clip by name and steps it over its object's tree. play only selects the clip and
// rewinds; the next update poses the tree and then fires the events passed. Events can start, stop
// or remove things, so update checks its state again after firing them.
bool AnimationPlayer::play(std::string_view name) {
    for (const auto& c : clips_) {
        if (c && c->name() == name) {
            current_ = c;
            time_ = 0.0f;
            fresh_ = true;
            return true;
        }
    }
    Log::warning("Animation player on '", object().name(), "' has no animation '", name, "'");
    return false;
}

void AnimationPlayer::onEnable() {
    engine().service<UiSystem>().addPlayer(*this);
    if (!playOnEnable_.empty()) play(playOnEnable_);
}

void AnimationPlayer::update(float dt) {
    if (!current_) return;
    // Keeps the clip alive even if an event makes the player drop it.
    std::shared_ptr<const AnimationClip> clip = current_;
    Ref<AnimationPlayer> self(*this);
    const float length = clip->length();
    // The first update after play adds no dt and starts below 0, so the frame at 0 is shown and
    // its events fire.
    float from = fresh_ ? -1.0f : time_;
    if (!fresh_) time_ += dt;
    fresh_ = false;
    if (clip->loops() && length > 0.0f && time_ > length) {
        clip->fireEvents(object(), from, length, self);
        if (!self || current_ != clip || fresh_) return;
        time_ = std::fmod(time_, length);
        from = -1.0f;
    }
    bool finished = !clip->loops() && time_ >= length;
    time_ = clip->loops() ? time_ : std::min(time_, length);
    clip->apply(object(), time_);
    clip->fireEvents(object(), from, time_, self);
    if (!self || current_ != clip || fresh_) return;
    if (finished) current_.reset();
}

}  // namespace engine
