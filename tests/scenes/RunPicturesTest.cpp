#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/ContentLibrary.h"
#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "run/Game.h"
#include "run/Player.h"
#include "scenes/SceneCatalog.h"

namespace {

// Renders the run at the moments worth looking at and writes them to /tmp (or to
// $RUVELTA_PICTURES): the run with a combo going, a strong boost, and the lose menu.
class RunPictures : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(dir_.config());
        engine_->settings().setFloat("Quality", 1.0f);
        game::registerScenes(*engine_);
        std::string error;
        loop_ = engine::OffscreenLoop::create(*engine_, {540, 960}, &error);
        if (!loop_) GTEST_SKIP() << "no offscreen GL: " << error;
        engine_->loadSceneNow(2);
        game::DataManager::instance->playerData.currentLevel = 4;
        game::DataManager::instance->playerData.Gems = 1240;
        loop_->step(2);
        game::Game::instance->currentLevel.winningScore = 100'000;
    }
    void TearDown() override {
        loop_.reset();
        engine_.reset();
    }
    // Parked traffic ahead, standing in for the spawner's waves.
    void traffic() {
        const game::ContentLibrary library;
        struct Car {
            game::CarModels::Kind kind;
            glm::vec3 at;
        };
        auto lights = std::make_shared<engine::Material>(engine::Material::Shading::Unlit);
        lights->setColor("_BaseColor", glm::vec4(0, 0, 0, 1));
        lights->setColor("_EmissionColor", glm::vec4(2.6f, 2.6f, 2.6f, 1));
        for (const Car& c : {Car{game::CarModels::Kind::Taxi, {-3.0f, 0, 22.0f}},
                             Car{game::CarModels::Kind::Police, {3.0f, 0, 34.0f}},
                             Car{game::CarModels::Kind::Truck, {0.0f, 0, 52.0f}}}) {
            const auto& m = library.car(c.kind);
            engine::Object& o = engine_->activeScene()->create("Traffic");
            o.add<engine::MeshRenderer>(
                m.body, engine::Material::make(engine::Material::Shading::Lit, m.paint));
            o.createChild("Lights").add<engine::MeshRenderer>(m.lights, lights);
            o.setPosition(c.at);
        }
    }
    engine::Image shoot(const char* name, int frames) {
        loop_->step(frames);
        engine::Image frame = loop_->capture();
        const char* folder = std::getenv("RUVELTA_PICTURES");
        const std::string path =
            std::string(folder ? folder : "/tmp") + "/ruvelta-" + name + ".png";
        std::string error;
        EXPECT_TRUE(frame.savePng(path, &error)) << error;
        return frame;
    }

    TempDataDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::OffscreenLoop> loop_;
};

// Mean brightness of a band of rows (0 at the top, 1 at the bottom).
float brightness(const engine::Image& image, float from, float to) {
    double sum = 0.0;
    int count = 0;
    for (int y = static_cast<int>(from * image.height); y < static_cast<int>(to * image.height);
         ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++count;
        }
    return count ? static_cast<float>(sum / count) : 0.0f;
}

TEST_F(RunPictures, RunInProgressBoostAndLoseMenu) {
    traffic();
    game::Player& p = *game::Player::instance;
    for (int i = 0; i < 40; ++i) p.EarnGem();
    for (int i = 0; i < 6; ++i) p.IncreaseCombo();
    p.rb->setPosition({-1.5f, 0.0f, 0.0f});
    const engine::Image run = shoot("run", 20);

    p.startRoutine(p.Boost(true));
    const engine::Image boost = shoot("boost", 110);

    // A won level: the stars light one after another and the next level is offered.
    game::Game::instance->currentLevel.winningScore = game::Game::instance->score;
    game::Game::instance->showNextLevelButton = true;
    p.End();
    const engine::Image lose = shoot("lose", 150);
    // The lose menu dims the road and covers the middle of the screen.
    EXPECT_LT(brightness(lose, 0.8f, 0.95f), brightness(run, 0.8f, 0.95f));
    EXPECT_NE(brightness(boost, 0.3f, 0.7f), brightness(run, 0.3f, 0.7f));
}

TEST_F(RunPictures, PauseMenuAndLevelSelector) {
    game::PlayerData& d = game::DataManager::instance->playerData;
    d.unlockedLevel = 6;
    for (int hits : {0, 3, 5, 1, 2}) d.levelHits.push_back(hits);
    game::Game::instance->Pause();
    const engine::Image paused = shoot("pause", 30);
    engine_->find("Canvas")->find("LevelSelector")->setActive(true);
    const engine::Image levels = shoot("levels", 30);
    EXPECT_NE(brightness(paused, 0.3f, 0.7f), brightness(levels, 0.3f, 0.7f));
}

}  // namespace
