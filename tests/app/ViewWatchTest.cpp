// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Autopilot.h"
#include "app/ViewWatch.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "run/Game.h"
#include "run/Player.h"
#include "scenes/SceneCatalog.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A camera at the origin looking along +z, 60 degrees high, fog ending at 100 units.
TEST(ViewWatch, APointIsInViewInsideTheFrameAndShortOfTheFogsEnd) {
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    engine.registerScene(0, "View", [&](engine::Scene& s) {
        camera = &s.create("Camera").add<engine::Camera>();
        camera->fieldOfView = 60.0f;
        camera->farClip = 400.0f;
        camera->fogEnd = 100.0f;
    });
    engine.loadSceneNow(0);
    const glm::vec2 portrait{540.0f, 960.0f};
    struct Case {
        const char* what;
        glm::vec3 at;
        bool seen;
    };
    for (const Case& c :
         {Case{"ahead", {0, 0, 10}, true}, Case{"near the top edge", {0, 5.5f, 10}, true},
          Case{"above the frame", {0, 6.0f, 10}, false},
          Case{"beside, past the narrow side", {3.5f, 0, 10}, false},
          Case{"behind", {0, 0, -10}, false},
          Case{"nearer than the near plane", {0, 0, 0.1f}, false},
          Case{"fogged out", {0, 0, 120}, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game::ViewWatch::inView(*camera, c.at, portrait), c.seen);
    }
    camera->fogEnd = 0.0f;
    EXPECT_TRUE(game::ViewWatch::inView(*camera, {0, 0, 120}, portrait)) << "no fog";
}

// The real game scene, headless, on `level` with the autopilot's seed.
struct WatchedRun {
    explicit WatchedRun(int level, std::uint64_t seed = 1) {
        engine::EngineConfig config = dir.config();
        config.seed = seed;
        engine = std::make_unique<engine::Engine>(config);
        game::registerScenes(*engine);
        engine->loadSceneNow(2);
        game::DataManager::instance->playerData.currentLevel = level;
        engine->service<engine::AudioSystem>().waitForRequests();
        loop = std::make_unique<engine::HeadlessLoop>(*engine);
    }
    ~WatchedRun() {
        loop.reset();
        engine.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop->step(1, kFrame);
            watch.look(*engine);
        }
    }
    // The autopilot drives for `seconds` of game time or until the crash; `each` is called
    // before every frame.
    void drive(double seconds, const std::function<void()>& each = {}) {
        game::Autopilot pilot(*engine);
        const double end = engine->time().time + seconds;
        while (engine->time().time < end && game::Game::instance && !game::Game::instance->ended) {
            if (each) each();
            const game::Autopilot::Pointer p = pilot.decide();
            if (p.held)
                loop->hold(p.position);
            else
                loop->release();
            frames(1);
        }
    }

    TempDataDir dir;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessLoop> loop;
    game::ViewWatch watch;
};

// Frames that lose the car or the road count while the run lasts, and only then.
TEST(ViewWatch, CountsTheFramesThatLoseTheCarOrTheRoadUntilTheRunEnds) {
    WatchedRun run(2);
    run.frames(30);
    EXPECT_EQ(run.watch.lostFrames(), 0u);
    EXPECT_EQ(run.watch.runFrames(), 30u);
    engine::Object& camera = engine::Camera::main(*run.engine)->object();
    const glm::vec3 pitch = camera.localEulerAngles();
    // Looking up at the sky: the car and the road are gone from the frame.
    camera.setLocalEulerAngles({-80.0f, 0.0f, 0.0f});
    run.frames(10);
    EXPECT_EQ(run.watch.lostFrames(), 10u);
    camera.setLocalEulerAngles(pitch);
    run.frames(10);
    EXPECT_EQ(run.watch.lostFrames(), 10u);
    // Beside the road's end the camera follows the car, but there is no road under it.
    game::Player::instance->rb->setPosition({200.0f, 0.0f, 0.0f});
    run.frames(120);
    EXPECT_GE(run.watch.lostFrames(), 10u + 100u);
    const std::uint64_t lost = run.watch.lostFrames();
    game::Player::instance->End();
    camera.setLocalEulerAngles({-80.0f, 0.0f, 0.0f});
    run.frames(30);
    EXPECT_EQ(run.watch.lostFrames(), lost) << "the crash's throw is not counted";
}

// Every level, driven from just short of its winning score to far past it, with a boost in
// the completion's slow motion and the camera's roll after it: the completion, boosts and
// their landings, and hits protected or not never take the car or the road out of sight.
class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, NeverLosesTheCarOrTheRoadPastTheWinningScore) {
    const int level = GetParam();
    for (std::uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WatchedRun run(level, seed + static_cast<std::uint64_t>(level) * 7u);
        run.frames(1);
        game::Game& g = *game::Game::instance;
        const int winning = g.currentLevel.winningScore;
        ASSERT_EQ(g.currentLevel.id, level);
        g.score = winning - 30;
        g.randomEventInitializingScore = winning + 30;
        // The power-up bar, full, is pressed in the completion's slow motion.
        game::Player& car = *game::Player::instance;
        bool pressed = false;
        run.drive(60.0, [&] {
            if (pressed || g.score < winning + 5) return;
            pressed = true;
            car.currentGems = car.powerupGems;
            car.ActivatePowerup();
        });
        EXPECT_TRUE(pressed || g.ended);
        if (!g.ended) {
            EXPECT_GT(g.score, winning + 150);
        }
        EXPECT_GT(run.watch.runFrames(), 0u);
        EXPECT_EQ(run.watch.lostFrames(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 41));

}  // namespace
