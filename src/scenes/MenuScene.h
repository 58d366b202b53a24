// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/GameScene.h"

namespace engine {
class Scene;
}

namespace game {

// Builds the main menu (scene 1): the neon road at night behind the game's name, PLAY and
// the level selector, the garage, music, settings and game-services buttons, the review
// reminder, the quit question and the managers the menu calls.
class MenuScene {
public:
    static void build(engine::Scene& scene, const SceneContent& content);
};

}  // namespace game
