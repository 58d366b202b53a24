#include "scenes/SceneCatalog.h"

#include <memory>

#include "engine/core/Engine.h"
#include "scenes/GameScene.h"

namespace game {

void registerScenes(engine::Engine& engine) {
    // Built once here; every load of every scene reuses the same meshes and pictures.
    auto content = std::make_shared<const SceneContent>();
    engine.registerScene(2, "Game",
                         [content](engine::Scene& scene) { GameScene::build(scene, *content); });
}

}  // namespace game
