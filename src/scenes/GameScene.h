// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/ContentLibrary.h"
#include "scenes/UiKit.h"

namespace engine {
class Scene;
}

namespace game {

// What the scenes share, built once and kept: meshes, pictures and the interface kit.
struct SceneContent {
    const ContentLibrary& library;
    const UiKit& ui;
};

// Builds the game scene (scene 2): the managers, the road, the camera rig, the car and its
// templates, the interface, and the run's controller wired to all of them.
class GameScene {
public:
    static void build(engine::Scene& scene, const SceneContent& content);
};

}  // namespace game
