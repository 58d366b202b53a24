#include "scenes/SceneCatalog.h"

#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/SplashScene.h"

namespace game {

namespace {

// Built by the first scene that needs it, not at start-up, and kept for every later load.
template <class T>
class Lazy {
public:
    const T& get() {
        if (!value_) value_.emplace();
        return *value_;
    }

private:
    std::optional<T> value_;
};

// Until the menu exists, the splash leads straight to the run at the saved level.
constexpr int kAfterSplash = 2;

}  // namespace

void registerScenes(engine::Engine& engine) {
    auto ui = std::make_shared<Lazy<UiKit>>();
    auto library = std::make_shared<Lazy<ContentLibrary>>();
    engine.registerScene(0, "Splash", [ui](engine::Scene& scene) {
        SplashScene::build(scene, ui->get(), kAfterSplash);
    });
    engine.registerScene(2, "Game", [ui, library](engine::Scene& scene) {
        GameScene::build(scene, SceneContent{library->get(), ui->get()});
    });
}

}  // namespace game
