// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/SceneCatalog.h"

#include <future>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/WorkerThread.h"
#include "scenes/GameScene.h"
#include "scenes/GarageScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SplashScene.h"

namespace game {

namespace {

// Built on a worker thread from registration on, so that the window opens and the first
// scene starts meanwhile; the first scene that needs it waits for the rest. Every later
// load reuses it.
template <class T>
class Prefetched {
public:
    Prefetched()
        : value_(engine::runAsync("scene content", [] { return std::make_shared<const T>(); })) {}
    const T& get() const { return *value_.get(); }

private:
    std::shared_future<std::shared_ptr<const T>> value_;
};

}  // namespace

void registerScenes(engine::Engine& engine) {
    auto ui = std::make_shared<const Prefetched<UiKit>>();
    auto library = std::make_shared<const Prefetched<ContentLibrary>>();
    engine.registerScene(kSplashScene, "Splash", [ui](engine::Scene& scene) {
        SplashScene::build(scene, ui->get(), kMenuScene);
    });
    engine.registerScene(kMenuScene, "Menu", [ui, library](engine::Scene& scene) {
        MenuScene::build(scene, SceneContent{library->get(), ui->get()});
    });
    engine.registerScene(kGameScene, "Game", [ui, library](engine::Scene& scene) {
        GameScene::build(scene, SceneContent{library->get(), ui->get()});
    });
    engine.registerScene(kGarageScene, "Garage", [ui, library](engine::Scene& scene) {
        GarageScene::build(scene, SceneContent{library->get(), ui->get()});
    });
}

}  // namespace game
