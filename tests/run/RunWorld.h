// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Contact.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "music/AudioManager.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "run/Game.h"
#include "run/Player.h"
#include "scenes/SceneCatalog.h"

namespace runtest {

constexpr float kDt = 1.0f / 60.0f;

// The real game scene, headless, in a fresh data folder. `prepare` edits the player
// record after it is loaded and before the run starts (upgrades, levels); `configure` the
// stored settings before the scene is built.
struct RunWorld {
    TempDataDir dir;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessLoop> loop;

    explicit RunWorld(std::function<void(game::PlayerData&)> prepare = {}, float quality = -1.0f,
                      std::uint64_t seed = 1,
                      std::function<void(engine::Settings&)> configure = {}) {
        engine::EngineConfig config = dir.config();
        config.seed = seed;
        engine = std::make_unique<engine::Engine>(config);
        if (quality >= 0.0f) engine->settings().setFloat("Quality", quality);
        if (configure) configure(engine->settings());
        game::registerScenes(*engine);
        engine->loadSceneNow(2);
        // The car and the controller alone: no traffic, and no tutorial on the first level.
        for (const char* name : {"Spawner", "StartBanner"})
            if (engine::Object* o = engine->find(name)) o->setActive(false);
        if (prepare) prepare(data());
        loop = std::make_unique<engine::HeadlessLoop>(*engine);
        // The first physics step (in the second frame) sets the car down on the road.
        step(2);
    }
    ~RunWorld() {
        loop.reset();
        engine.reset();
    }

    void step(int frames = 1) { loop->step(frames, kDt); }
    game::Game& game() const { return *game::Game::instance; }
    game::Player& player() const { return *game::Player::instance; }
    game::PlayerData& data() const { return game::DataManager::instance->playerData; }
    engine::Time& time() const { return engine->time(); }
    engine::Object* find(const std::string& name) const { return engine->find(name); }

    // A traffic car standing somewhere on the road, for contacts.
    engine::Object& enemy(glm::vec3 at = {0.0f, 0.0f, 60.0f}) {
        engine::Object& o = engine->activeScene()->create("Traffic");
        o.setTag("Enemy");
        o.setPosition(at);
        return o;
    }
    void touch(engine::Object& other, glm::vec3 relativeVelocity = glm::vec3(0.0f)) {
        engine::Contact c;
        c.other = &other;
        c.otherTag = other.tag();
        c.relativeVelocity = relativeVelocity;
        player().onContactBegin(c);
    }
    void crash() { touch(enemy()); }
    void touchGround(glm::vec3 relativeVelocity) {
        touch(*engine->findWithTag("Ground"), relativeVelocity);
    }

    // Sound effects: silence them all, then ask which started since.
    void quiet() const {
        for (const auto& s : game::AudioManager::instance->soundEffectsList)
            for (const auto& v : s->sources)
                if (v) v->stop();
    }
    bool played(const std::string& name) const {
        for (const auto& s : game::AudioManager::instance->soundEffectsList)
            if (s->name == name)
                for (const auto& v : s->sources)
                    if (v && v->isPlaying()) return true;
        return false;
    }
    float pitch() const { return game::AudioManager::instance->getPitch(); }

    // Where a world point appears on the screen, in pixels from the bottom left.
    glm::vec2 screenPoint(glm::vec3 world) const {
        engine::Camera* cam = engine::Camera::main(*engine);
        return glm::vec2(cam->worldToScreenPoint(world, engine->input().screenSize()));
    }
};

}  // namespace runtest
