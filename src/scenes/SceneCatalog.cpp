#include "scenes/SceneCatalog.h"

#include <memory>

#include "content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "scenes/RoadLook.h"

namespace game {

void registerScenes(engine::Engine& engine) {
    // Built once here; every load of every scene reuses the same meshes and pictures.
    auto content = std::make_shared<const ContentLibrary>();
    engine.registerScene(2, "Game", [content](engine::Scene& scene) {
        RoadLook::build(scene, *content, true);
    });
}

}  // namespace game
