// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/OffscreenLoop.h"
#include "engine/core/Engine.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "run/Player.h"
#include "run/Tutorial.h"
#include "scenes/SceneCatalog.h"

namespace {

// Frames of the real game scene rendered offscreen. Set RUVELTA_SHOT_DIR to keep them as
// PNG files for a look.
struct Shots {
    // Members are built from top to bottom and destroyed in reverse: the engine takes its config
    // from the folder, and the loop, made on the engine, goes first.
    TempDataDir dir;
    engine::Engine engine{dir.config()};
    std::unique_ptr<engine::OffscreenLoop> loop;

    explicit Shots(int level, bool tutorial) {
        game::registerScenes(engine);
        engine.loadSceneNow(2);
        game::DataManager::instance->playerData.currentLevel = level;
        if (!tutorial) engine.find("StartBanner")->setActive(false);
        std::string error;
        loop = engine::OffscreenLoop::create(engine, {540, 960}, &error);
        // A failed creation is reported but does not stop the constructor, which leaves loop
        // empty; a test has to check it before calling drive or keep, since both dereference it.
        EXPECT_TRUE(loop) << error;
    }
    // Runs with the car kept out of harm's way: every crash is a protected one.
    void drive(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The player is looked up and the flag set again before each single step, so
            // protection cleared during one frame is back for the next.
            if (game::Player* p = game::Player::instance.get()) p->temporarilyProtected = true;
            loop->step(1);
        }
    }
    void keep(const std::string& name) const {
        const char* folder = std::getenv("RUVELTA_SHOT_DIR");
        if (!folder) return;
        std::string error;
        EXPECT_TRUE(loop->capture().savePng(std::filesystem::path(folder) / (name + ".png"),
                                            &error))
            << error;
    }
    // Road objects between the car and the spawn point.
    int onRoad(const char* tag) const {
        int n = 0;
        // Both ends are left out and only the object's position counts, not its size: one at z 169
        // is counted, one at 170 is not.
        for (engine::Object* o : engine.findAllWithTag(tag))
            if (o->position().z > 0.0f && o->position().z < 170.0f) ++n;
        return n;
    }
};

TEST(TrafficLook, TheRoadFillsWithTrafficGemsAndScenery) {
    for (int level : {1, 13, 40}) {
        Shots s(level, false);
        if (!s.loop) return;
        // Level 1 gets twice the frames of the others before the same minimum counts are asked of
        // it.
        s.drive(level == 1 ? 600 : 300);
        s.keep("road-level-" + std::to_string(level));
        EXPECT_GE(s.onRoad("Enemy"), 2) << level;
        EXPECT_GE(s.onRoad("Gem") + s.onRoad("Booster"), 1) << level;
        EXPECT_GE(s.onRoad("EnvironmentObject"), 1) << level;
    }
}

TEST(TrafficLook, TutorialPanels) {
    Shots s(1, true);
    if (!s.loop) return;
    s.drive(170);
    // Stops the test here if the component is missing, because the last check dereferences it.
    ASSERT_NE(s.engine.find("Game")->get<game::Tutorial>(), nullptr);
    s.keep("tutorial-tap");
    const glm::vec2 screen = s.engine.input().screenSize();
    auto tap = [&] {
        // A tap takes two frames: one stepped with the pointer held mid-screen and one after its
        // release, so the game sees both states.
        s.loop->input().hold(screen * 0.5f);
        s.drive(1);
        s.loop->input().release();
        s.drive(1);
    };
    s.drive(30);
    tap();
    s.drive(150);
    s.keep("tutorial-information1");
    tap();
    s.drive(150);
    s.keep("tutorial-information2");
    // Two taps have been made by now, the first after 200 frames and the second 150 frames after
    // the first ended.
    EXPECT_EQ(s.engine.find("Game")->get<game::Tutorial>()->currentStage,
              game::Tutorial::Stage::INFORMATION2);
}

}  // namespace
