// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "music/AudioManager.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/Spawner.h"
#include "scenes/SceneCatalog.h"

namespace run_test {

// The real game scene, headless, on the chosen level, before its first frame.
class GameRun {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // The order matters: the seed is set first, so random draws made while the scene loads already
    // depend on it, and the scenes must be registered before one is loaded by index. The level is
    // written once the load has returned, through the DataManager instance, and so before any
    // frame runs.
    explicit GameRun(int level, std::uint64_t seed = 1) {
        engine.random().setSeed(seed);
        game::registerScenes(engine);
        engine.loadSceneNow(2);
        game::DataManager::instance->playerData.currentLevel = level;
    }

    void frames(int n) { loop.step(n, kFrame); }
    game::Game& game() const { return *game::Game::instance; }
    game::Player& player() const { return *game::Player::instance; }
    game::Spawner& spawner() const { return *game::Spawner::instance; }

    // Whether a voice of the named sound effect is playing.
    bool playing(const std::string& sound) const {
        for (const auto& s : game::AudioManager::instance->soundEffectsList)
            if (s->name == sound)
                for (const auto& v : s->sources)
                    if (v && v->isPlaying()) return true;
        return false;
    }

    // Members are built in this order and destroyed in reverse: the engine takes its configuration
    // from the directory and the loop takes the engine, so neither may move up.
    TempDataDir dir;
    engine::Engine engine{dir.config()};
    engine::HeadlessLoop loop{engine};
};

}  // namespace run_test
