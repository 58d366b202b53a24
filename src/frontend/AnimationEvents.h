// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Operations the animations of the run scene call at their moments.
class AnimationEvents : public engine::Behaviour {
    ENGINE_COMPONENT(AnimationEvents)
public:
    AnimationEvents();

    // Switches this object's animator off; on the first level the tutorial follows a
    // second later.
    void DisableAnimator();
    void StartTutorial();
    // A star of the level's result lands ("Powerup Pickup"); the top star has its own sound
    // ("Resume").
    void PlayStarEarnSound();
    void PlayTopStarEarnSound();
};

}  // namespace game
