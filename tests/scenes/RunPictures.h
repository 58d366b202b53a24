// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/ContentLibrary.h"
#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "run/Game.h"
#include "run/Player.h"
#include "scenes/SceneCatalog.h"
#include "support/Pictures.h"

namespace scene_test {

// Renders the run at the moments worth looking at and writes them where picturePath()
// says, in a window of `size_` pixels on level `level_`.
// Runs `frames` frames, then keeps the last one as ruvelta-<name>.png (see picturePath)
// for a person to look at.
inline engine::Image shoot(engine::OffscreenLoop& loop, const std::string& name, int frames) {
    loop.step(frames);
    engine::Image frame = loop.capture();
    const std::string path = picturePath("ruvelta-" + name + ".png").string();
    std::string error;
    EXPECT_TRUE(frame.savePng(path, &error)) << error;
    return frame;
}

// The game's scenes on an offscreen engine over a fresh data folder, for pictures of its
// screens. `prepare` runs once the engine exists and before the scenes are registered.
class ScreenPictures : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(dir_.config());
        prepare();
        game::registerScenes(*engine_);
        std::string error;
        loop_ = engine::OffscreenLoop::create(*engine_, {540, 960}, &error);
        if (!loop_) GTEST_SKIP() << "no offscreen GL: " << error;
    }
    void TearDown() override {
        loop_.reset();
        engine_.reset();
        engine::Log::setEnabled(true);
    }
    virtual void prepare() {}
    engine::Image shoot(const std::string& name, int frames) {
        return scene_test::shoot(*loop_, name, frames);
    }
    engine::Object& at(const std::string& path) { return *engine_->find("Canvas")->find(path); }

    TempDataDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::OffscreenLoop> loop_;
};

class RunPictures : public ::testing::Test {
protected:
    RunPictures() = default;
    RunPictures(glm::ivec2 size, int level) : size_(size), level_(level) {}

    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(dir_.config());
        engine_->settings().setFloat("Quality", 1.0f);
        game::registerScenes(*engine_);
        std::string error;
        loop_ = engine::OffscreenLoop::create(*engine_, size_, &error);
        if (!loop_) GTEST_SKIP() << "no offscreen GL: " << error;
        engine_->loadSceneNow(2);
        game::DataManager::instance->playerData.currentLevel = level_;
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
    engine::Image shoot(const std::string& name, int frames) {
        return scene_test::shoot(*loop_, name, frames);
    }

    glm::ivec2 size_{540, 960};
    int level_ = 4;
    TempDataDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::OffscreenLoop> loop_;
};

// Mean brightness of a band of rows (0 at the top, 1 at the bottom).
inline float brightness(const engine::Image& image, float from, float to) {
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

}  // namespace scene_test
