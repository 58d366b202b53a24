// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/GameScene.h"

namespace engine {
class Scene;
}

namespace game {

// Builds the garage (scene 3): the managers, a lit stage under the neon sky with the
// turntable and its car selector, the camera that pulses, and the browsing, buying and
// choosing controls.
class GarageScene {
public:
    static void build(engine::Scene& scene, const SceneContent& content);
};

}  // namespace game
