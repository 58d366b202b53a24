// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineService.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "platform/GameServices.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataFile.h"
#include "run/RunStats.h"
#include "scenes/SceneCatalog.h"

namespace shoptest {

// Runs a real scene of the game without a window, for the shop and garage tests. SceneRun writes a
// record to a save file in a fresh folder, starts an engine there, puts in the services that
// record sounds and unlocks, and only then loads the scene, so the game meets that record as it
// would a player's own. Tests act through its clicks, keys and steps and read back the widgets,
// the live record or the file. The live record comes from a static instance, so one SceneRun is
// used at a time. This constant is the length of one frame.
constexpr float kDt = 1.0f / 60.0f;

// Keeps the achievements unlocked, in order, for a player who is always signed in.
class RecordingServices : public engine::EngineService, public engine::GameServices {
public:
    using EngineService::EngineService;
    void configure(const engine::GameServicesCatalogue&) override {}
    void activate() override {}
    void signIn(Completion) override {}
    bool signedIn() const override { return true; }
    std::string userName() const override { return "test"; }
    void reportScore(std::int64_t, std::string_view, Completion) override {}
    void reportProgress(std::string_view id, double, Completion) override {
        unlocked.emplace_back(id);
    }
    void incrementAchievement(std::string_view, int, Completion) override {}
    void showLeaderboard() override {}
    void showAchievements() override {}
    std::vector<std::string> unlocked;
};

// A real scene of the game (the run by default, with no traffic), started from a save file
// that holds `record`, in a fresh data folder.
struct SceneRun {
    TempDataDir dir;
    // Optional, so that the engine can start after the save file is written and can be ended
    // before the folder is.
    std::optional<engine::Engine> engine;
    std::optional<engine::HeadlessLoop> loop;
    // Owned by the engine and valid only as long as it is.
    RecordingServices* services = nullptr;

    explicit SceneRun(const game::PlayerData& record = {}, int scene = game::kGameScene) {
        std::string error;
        // Saved before the engine exists; a record written later would not be the one the scene
        // loads.
        EXPECT_TRUE(game::PlayerDataFile::save(savePath(), record, &error)) << error;
        engine.emplace(dir.config());
        // Asked for before the scene loads, so sounds played while it opens are counted too.
        engine->service<game::RunStats>();
        services = &engine->service<RecordingServices>();
        game::registerScenes(*engine);
        engine->loadSceneNow(scene);
        // Done before the first frame, so neither object gets to act.
        if (scene == game::kGameScene) calm();
        loop.emplace(*engine);
        // Gives the scene's objects two frames to start and lay out their widgets.
        step(2);
    }
    ~SceneRun() {
        // The loop works on the engine, so it goes first. The folder is the first member and is
        // destroyed after both.
        loop.reset();
        engine.reset();
    }
    // No traffic and no start banner (whose end starts the first level's tutorial).
    void calm() const {
        for (const char* name : {"Spawner", "StartBanner"})
            if (engine::Object* o = engine->find(name)) o->setActive(false);
    }

    void step(int frames = 1) { loop->step(frames, kDt); }
    std::filesystem::path savePath() const { return dir.path / "playerData.dat"; }
    game::PlayerData& data() const { return game::DataManager::instance->playerData; }
    // Reads the file anew on each call, so it shows what a restart would find and not what memory
    // holds.
    game::PlayerData saved() const { return game::PlayerDataFile::load(savePath()).data; }
    int plays(const std::string& sound) const {
        // Relies on the constructor having asked for the statistics, as the pointer is followed
        // without a check.
        return engine->findService<game::RunStats>()->sounds[sound];
    }
    engine::Object& canvas() const { return *engine->find("Canvas"); }
    engine::Object& at(const std::string& path) const {
        engine::Object* o = canvas().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Asks about the whole chain of parents: a widget that is active inside a closed dialog counts
    // as not shown.
    bool shown(const std::string& path) const { return at(path).activeInHierarchy(); }
    void click(const std::string& path) const { at(path).get<engine::Button>()->click(); }
    std::string text(const std::string& path) const {
        return at(path).get<engine::TextLabel>()->text();
    }
    void press(engine::Key key) {
        loop->pressKey(key);
        // The key takes effect in the frame stepped here, so the result can be checked at once.
        step();
    }
    void back() {
        loop->pressBack();
        step();
    }
    // Saves now fail: the save file's place is taken by a folder.
    void breakSaving() const {
        std::filesystem::remove(savePath());
        // The file has to go first, as a folder cannot be made in its place. The inner folder
        // keeps it from being empty, so a plain remove or rename cannot clear it away; a test that
        // wants saving back must remove the whole tree.
        std::filesystem::create_directories(savePath() / "taken");
    }
};

}  // namespace shoptest
