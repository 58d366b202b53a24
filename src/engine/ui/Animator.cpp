// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Transitions followed in one update at most, so that a cycle of instant transitions
// cannot stall the frame.
constexpr int kMaxHops = 8;
}  // namespace

// Replaces the flags with the new controller's own, dropping values set before. While the animator
// is off the state stays empty, and onEnable enters the default one later.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    flags_ = controller_ ? controller_->flags() : decltype(flags_){};
    state_.clear();
    if (controller_ && isActiveAndEnabled()) enter(controller_->defaultState());
}

void Animator::enter(const std::string& state) {
    state_ = state;
    time_ = 0.0f;
    fresh_ = true;
    // Lets update notice an entry made by an event, even into the state it was already in, where
    // comparing names would show no change.
    ++entries_;
}

void Animator::play(std::string_view state) {
    if (!controller_ || !controller_->state(state)) {
        Log::warning("Animator on '", object().name(), "' has no state '", state, "'");
        return;
    }
    enter(std::string(state));
    // Makes the next onEnable keep this state instead of entering the default one.
    if (!isActiveAndEnabled()) playedWhileOff_ = true;
}

void Animator::setBool(std::string_view flag, bool value) {
    for (auto& [name, v] : flags_) {
        if (name == flag) {
            v = value;
            return;
        }
    }
    flags_.emplace_back(std::string(flag), value);
}

bool Animator::getBool(std::string_view flag) const {
    for (const auto& [name, v] : flags_)
        if (name == flag) return v;
    return false;
}

void Animator::onEnable() {
    engine().service<UiSystem>().addAnimator(*this);
    if (!playedWhileOff_ && controller_) enter(controller_->defaultState());
    playedWhileOff_ = false;
}

// The first match in the controller's order wins. An empty from matches any current state except
// the transition's own target, which keeps it from restarting that state on every update while its
// conditions hold. Without conditions it matches at once, or at the end if atEnd is set.
const AnimatorController::Transition* Animator::nextTransition(bool reachedEnd) const {
    for (const auto& t : controller_->transitions()) {
        if (!(t.from == state_ || (t.from.empty() && t.to != state_))) continue;
        if (t.atEnd && !reachedEnd) continue;
        bool holds = true;
        // A flag that was never set reads as false, so a condition asking for false holds for it.
        for (const auto& c : t.conditions) holds = holds && getBool(c.flag) == c.value;
        if (holds) return &t;
    }
    return nullptr;
}

void Animator::update(float dt) {
    if (!controller_) return;
    Ref<Animator> self(*this);
    for (int hop = 0; hop < kMaxHops; ++hop) {
        const AnimatorController::State* s = controller_->state(state_);
        if (!s || !s->clip) return;
        const AnimationClip& clip = *s->clip;
        const float length = clip.length();
        float from = fresh_ ? -1.0f : time_;
        if (!fresh_) time_ += dt * s->speed;
        fresh_ = false;
        bool reachedEnd = false;
        const std::uint64_t entries = entries_;
        // With a 2 s clip, going from 1.9 to 2.2 fires the events in (1.9, 2], wraps to 0.2 and
        // then fires those from 0 up to 0.2.
        if (clip.loops() && length > 0.0f && time_ > length) {
            // Finish this lap's events, then start the next lap with events at 0 included.
            clip.fireEvents(object(), from, length, self);
            if (!self || entries_ != entries) return;
            time_ = std::fmod(time_, length);
            from = -1.0f;
            // A looping clip counts as ended only in the update that wraps. One that does not loop
            // stays at its length and counts as ended on each later update, so an atEnd transition
            // can still wait there for its flags.
            reachedEnd = true;
        }
        if (!clip.loops()) {
            reachedEnd = reachedEnd || time_ >= length;
            time_ = std::min(time_, length);
        }
        const float at = time_;
        clip.apply(object(), at);
        clip.fireEvents(object(), from, at, self);
        // An event may have removed this animator, switched it off or played a state.
        if (!self || !isActiveAndEnabled() || entries_ != entries) return;
        const AnimatorController::Transition* next = nextTransition(reachedEnd);
        if (!next) return;
        enter(next->to);
        // The step was spent on the state just left. The new one is posed at its time 0 in this
        // same update, so no frame shows the old pose after the switch.
        dt = 0.0f;
    }
}

}  // namespace engine
