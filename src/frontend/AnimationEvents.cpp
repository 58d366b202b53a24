// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/AnimationEvents.h"

#include "engine/core/Engine.h"
#include "engine/ui/Animator.h"
#include "music/AudioManager.h"
#include "run/Game.h"
#include "run/Tutorial.h"

namespace game {

namespace {

// Registers its four methods by name, so that they can be called by string, and uses that route
// itself: DisableAnimator schedules StartTutorial by name on level 1. The sounds play only while
// an AudioManager instance exists.
constexpr double kTutorialDelay = 1.0;

}  // namespace

AnimationEvents::AnimationEvents() {
    method("DisableAnimator", &AnimationEvents::DisableAnimator);
    method("StartTutorial", &AnimationEvents::StartTutorial);
    method("PlayStarEarnSound", &AnimationEvents::PlayStarEarnSound);
    method("PlayTopStarEarnSound", &AnimationEvents::PlayTopStarEarnSound);
}

void AnimationEvents::DisableAnimator() {
    if (auto* animator = object().get<engine::Animator>()) animator->setEnabled(false);
    // With no Game instance, or a level id other than 1, switching the animator off is all that
    // happens.
    const Game* g = Game::instance.get();
    if (g && g->currentLevel.id == 1) invoke("StartTutorial", kTutorialDelay);
}

void AnimationEvents::StartTutorial() {
    // The tutorial is added to the object named "Game", not to this one; without such an object
    // nothing starts.
    if (engine::Object* game = engine().find("Game")) game->add<Tutorial>();
}

void AnimationEvents::PlayStarEarnSound() {
    if (AudioManager* audio = AudioManager::instance.get())
        audio->PlaySoundEffect("Powerup Pickup");
}

void AnimationEvents::PlayTopStarEarnSound() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect("Resume");
}

}  // namespace game
