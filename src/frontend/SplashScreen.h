// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The first scene: the game's name while the intro plays, then, on the very first start,
// the graphics quality question; after that it moves on to the menu.
class SplashScreen : public engine::Behaviour {
    ENGINE_COMPONENT(SplashScreen)
public:
    // The scene the splash leads to (scene data).
    int menuScene = 1;

    SplashScreen();

    void awake() override;

    // Called when the intro is over: straight on when a quality is stored, otherwise the
    // quality question.
    void LoadMainMenu();
    // An answer to the quality question: stored, then on to the menu.
    void SetQuality(float quality);
    // Shows the busy indicator and loads the menu scene.
    void TransitionToMenu();
    // Plays the splash object's own sound.
    void PlayAudioSource();
};

}  // namespace game
