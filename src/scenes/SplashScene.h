// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/UiKit.h"

namespace engine {
class Scene;
}

namespace game {

// Builds the splash scene (scene 0): the game's name and its sound over neon sparks on the
// night sky, the first-start quality question and the audio service, which every later
// scene shares.
class SplashScene {
public:
    // `next` is the scene the splash leads to.
    static void build(engine::Scene& scene, const UiKit& kit, int next);
    // The splash's night sky as it shows on screen, for the window's launch frame.
    static constexpr glm::vec4 kLaunchColor{21.0f / 255.0f, 6.0f / 255.0f, 38.0f / 255.0f, 1.0f};
};

}  // namespace game
