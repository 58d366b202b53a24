// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "platform/TempDataDir.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/Spawner.h"
#include "scenes/SceneCatalog.h"

namespace {

// A car-sized box on the road that comes at the player's car at `speed` units a second.
engine::Object& sendCar(engine::Engine& engine, float x, float z, float speed) {
    engine::Object& car = engine.activeScene()->create("Test Traffic");
    car.setTag("Enemy");
    car.setPosition({x, 0.85f, z});
    auto& body = car.add<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setFreezeRotation(true);
    body.setVelocity({0.0f, 0.0f, -speed});
    car.add<engine::BoxCollider>(glm::vec3(2.0f, 1.6f, 4.4f));
    return car;
}

// A road block from the spawner's own template, `z` ahead on the road at `x`.
void sendRoadBlock(engine::Engine& engine, float x, float z) {
    const game::Spawner* spawner = game::Spawner::instance.get();
    ASSERT_TRUE(spawner && spawner->defaultEnemy);
    const engine::Object& block = *spawner->defaultEnemy;
    engine.instantiate(block, {x, block.position().y, z}, block.rotation());
}

// A fresh run, half a second in, for the autopilot to drive.
struct RoadRun {
    TempDataDir dir;
    engine::Engine engine{dir.config()};
    engine::HeadlessLoop loop{engine};
    RoadRun() {
        game::registerScenes(engine);
        engine.loadSceneNow(game::kGameScene);
        loop.step(30);
    }
    // One frame with the autopilot's finger.
    void drive(game::Autopilot& pilot) {
        const game::Autopilot::Pointer p = pilot.decide();
        p.held ? loop.hold(p.position) : loop.release();
        loop.step(1);
    }
};

struct Wave {
    const char* name;
    std::vector<float> lanes;
    // Road blocks in place of cars.
    bool blocks = false;
};

class AutopilotTraffic : public ::testing::TestWithParam<Wave> {};

// The car sits in the middle of the road; the wave comes straight at it. Without a finger
// on the road the same wave ends the run, so each case shows the autopilot at work.
TEST_P(AutopilotTraffic, SteersClearOfAWaveThatWouldHitTheIdleCar) {
    for (bool autopilot : {false, true}) {
        RoadRun run;
        for (float x : GetParam().lanes) {
            if (GetParam().blocks)
                sendRoadBlock(run.engine, x, 45.0f);
            else
                sendCar(run.engine, x, 45.0f, 30.0f);
        }
        game::Autopilot pilot(run.engine);
        for (int frame = 0; frame < 180; ++frame) autopilot ? run.drive(pilot) : run.loop.step(1);
        ASSERT_TRUE(game::Game::instance);
        EXPECT_EQ(game::Game::instance->ended, !autopilot) << (autopilot ? "autopilot" : "idle");
    }
}

INSTANTIATE_TEST_SUITE_P(Waves, AutopilotTraffic,
                         ::testing::Values(Wave{"OneCarAhead", {0.0f}},
                                           Wave{"TwoLanesShut", {-1.25f, 1.25f}},
                                           Wave{"ThreeLanesShut", {-1.25f, 1.25f, 3.75f}},
                                           // Open only for a quarter unit at the right edge.
                                           Wave{"OnlyTheEdgeOpen", {-3.39f, 0.24f, 2.03f}, true},
                                           // A gap a third of a unit wider than the car.
                                           Wave{"NarrowGap", {-3.35f, 1.44f, 2.07f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three road blocks with no gap a car fits through: only the power-up bar's boost, which
// lifts the car over them, saves a car without a combo. The bar is kept until they are near.
TEST(AutopilotBoxedIn, TapsTheFullPowerupBarToRiseOverAWallOfRoadBlocks) {
    for (bool fullBar : {false, true}) {
        RoadRun run;
        game::Player* player = game::Player::instance.get();
        ASSERT_TRUE(player);
        if (fullBar)
            while (player->currentGems < player->powerupGems) player->EarnGem();
        for (float x : {-2.92f, 0.84f, 2.87f}) sendRoadBlock(run.engine, x, 45.0f);
        game::Autopilot pilot(run.engine);
        int boostFrame = -1;
        for (int frame = 0; frame < 180; ++frame) {
            run.drive(pilot);
            if (boostFrame < 0 && player->Boosting) boostFrame = frame;
        }
        ASSERT_TRUE(game::Game::instance);
        EXPECT_EQ(game::Game::instance->ended, !fullBar) << (fullBar ? "full bar" : "empty bar");
        // The blocks take about 80 frames to arrive.
        if (fullBar) {
            EXPECT_GT(boostFrame, 40);
        }
    }
}

// A person's finger moves a reaction time after the autopilot would have moved it, and not
// at all for what is not yet dissolved in far enough to be noticed.
struct Reacting {
    RoadRun run;
    game::Autopilot pilot{run.engine};
    explicit Reacting(double reaction) {
        pilot.driveAsHuman(reaction, 3);
        pilot.human()->aimError = 0.0f;
    }
    // The first frame the car is off the middle of the road, or -1; whether the run ended.
    std::pair<int, bool> drive(int frames) {
        const game::Player* player = game::Player::instance.get();
        const float start = player->object().position().x;
        int moved = -1;
        for (int frame = 0; frame < frames; ++frame) {
            run.drive(pilot);
            if (moved < 0 && std::abs(player->object().position().x - start) > 0.3f) moved = frame;
        }
        return {moved, game::Game::instance->ended};
    }
};

TEST(HumanDriver, TheFingerFollowsTheDecisionOfAReactionTimeAgo) {
    int atOnce = -1;
    for (double reaction : {0.0, 0.1, 0.25, 0.5}) {
        SCOPED_TRACE(reaction);
        Reacting driver(reaction);
        sendCar(driver.run.engine, 0.0f, 60.0f, 30.0f);
        const auto [moved, ended] = driver.drive(150);
        ASSERT_GE(moved, 0);
        EXPECT_FALSE(ended);
        if (reaction == 0.0) atOnce = moved;
        // Frames of 1/60 s: the delay is the reaction time to the frame.
        EXPECT_NEAR(moved - atOnce, reaction * 60.0, 1.0);
    }
    // A car close ahead is dodged at once but not half a second late.
    for (double reaction : {0.0, 0.5}) {
        SCOPED_TRACE(reaction);
        Reacting driver(reaction);
        sendCar(driver.run.engine, 0.0f, 16.0f, 30.0f);
        EXPECT_EQ(driver.drive(90).second, reaction > 0.0);
    }
}

TEST(HumanDriver, WhatHasNotDissolvedInDoesNotExistForIt) {
    for (float cutoff : {0.2f, 1.0f}) {
        SCOPED_TRACE(cutoff);
        Reacting driver(0.0);
        engine::Object& car = sendCar(driver.run.engine, 0.0f, 30.0f, 30.0f);
        auto look = std::make_shared<engine::Material>(engine::Material::Shading::Unlit);
        look->setFloat("_cutoff", cutoff);
        car.add<engine::MeshRenderer>(nullptr, look);
        EXPECT_EQ(driver.drive(90).second, cutoff < 0.5f);
    }
}

}  // namespace

namespace {

// A window takes a release where the driver puts it: the tap on retry lets go on the button,
// or the press ends off it and nothing clicks.
TEST(AutopilotLoseMenu, LetsGoOfRetryWhereItPressedAndTheRunStartsAgain) {
    RoadRun run;
    game::Autopilot pilot(run.engine);
    pilot.tapsLoseMenu = true;
    const engine::Ref<game::Game> ended = game::Game::instance;
    game::Player::instance->End();
    glm::vec2 pressedAt{-1.0f};
    bool releasedThere = false;
    bool wasHeld = false;
    for (int frame = 0; frame < 600 && ended; ++frame) {
        const game::Autopilot::Pointer p = pilot.decide();
        if (p.held) pressedAt = p.position;
        if (wasHeld && !p.held) releasedThere = p.position == pressedAt;
        wasHeld = p.held;
        p.held ? run.loop.hold(p.position) : run.loop.release();
        run.loop.step(1);
    }
    EXPECT_TRUE(releasedThere);
    EXPECT_FALSE(ended) << "retry loaded a new run";
}

}  // namespace
