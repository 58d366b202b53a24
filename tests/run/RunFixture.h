// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "run/Enemy.h"
#include "run/Game.h"
#include "run/Spawner.h"

namespace run_test {

// A bare run on a level of the real catalogue: the save in a temporary folder, the run's
// controller and a spawner whose templates are plain named objects far ahead, so that what
// a wave makes can be counted by name. Special templates are "Special 0" to "Special 15";
// "Special 0" is a jumping car of strength 10, "Special 13" one of strength 2 carried by
// its first child.
class SpawnerRun {
public:
    static constexpr int kSpecials = 16;

    explicit SpawnerRun(int level, bool withTemplates = true) {
        engine.registerScene(2, "Run", [this, withTemplates](engine::Scene& s) {
            engine::Object& controller = s.create("GameController");
            controller.add<game::LevelManager>();
            controller.add<game::DataManager>();
            game = &s.create("Game").add<game::Game>();
            spawner = &s.create("Spawner").add<game::Spawner>();
            if (withTemplates) addTemplates(s);
        });
        engine.loadSceneNow(2);
        game::DataManager::instance->playerData.currentLevel = level;
    }

    // Runs the first frame: the controller takes the level, the spawner starts.
    void begin() { loop.step(1, 1.0f / 60.0f); }

    // Root objects of the scene by name.
    std::map<std::string, int> census() const {
        std::map<std::string, int> count;
        engine::Scene& s = *engine.activeScene();
        for (std::size_t i = 0; i < s.rootCount(); ++i) ++count[s.root(i).name()];
        return count;
    }
    // Removes every copy the spawner made.
    void clearCopies() {
        engine::Scene& s = *engine.activeScene();
        for (std::size_t i = s.rootCount(); i-- > 0;)
            if (s.root(i).name().find("(Clone)") != std::string::npos ||
                s.root(i).compareTag("JumpPad"))
                engine.destroyImmediate(s.root(i));
    }

    TempDataDir dir;
    engine::Engine engine{dir.config()};
    engine::HeadlessLoop loop{engine};
    game::Game* game = nullptr;
    game::Spawner* spawner = nullptr;

private:
    engine::Object& plain(engine::Scene& s, const std::string& name, const std::string& tag) {
        engine::Object& o = s.createTemplate(name);
        o.setTag(tag);
        o.setPosition({0.0f, 0.0f, 150.0f});
        return o;
    }

    void addTemplates(engine::Scene& s) {
        spawner->defaultEnemy = &plain(s, "Obstacle", "Enemy");
        for (int i = 0; i < kSpecials; ++i) {
            engine::Object& o = plain(s, "Special " + std::to_string(i), "Enemy");
            if (i == 0) o.add<game::Enemy>().jumpStrength = 10.0f;
            if (i == 13) o.createChild("Cab").add<game::Enemy>().jumpStrength = 2.0f;
            spawner->specialEnemies.emplace_back(&o);
        }
        spawner->cars.emplace_back(&plain(s, "Lane", "Enemy"));
        spawner->powerUps.emplace_back(&plain(s, "Boost Power", "BoostPowerup"));
        spawner->powerUps.emplace_back(&plain(s, "Shield Power", "ProtectionPowerup"));
        spawner->gem = &plain(s, "Gem", "Gem");
        spawner->booster = &plain(s, "Booster", "Booster");
        spawner->jumpPad = &plain(s, "JumpPad", "JumpPad");
    }
};

}  // namespace run_test
