// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Counts its calls, so a test sees which scene's behaviours woke and which were torn down.
class Probe : public Behaviour {
    ENGINE_COMPONENT(Probe)
public:
    static inline int awakes = 0, destroys = 0;
    int steps = 0;
    void awake() override { ++awakes; }
    void frameStep() override { ++steps; }
    void onDestroy() override { ++destroys; }
};

// A service that holds every scene back until it is opened.
class Gate : public EngineService {
public:
    using EngineService::EngineService;
    bool open = false;
    int asked = 0;
    bool readyToShow(Scene&) override {
        ++asked;
        return open;
    }
};

struct World {
    Engine engine;
    HeadlessLoop loop{engine};
    int builds[3] = {0, 0, 0};
    World() {
        Probe::awakes = Probe::destroys = 0;
        for (int i = 0; i < 3; ++i)
            engine.registerScene(i, "S" + std::to_string(i), [this, i](Scene& s) {
                ++builds[i];
                s.create("In " + std::to_string(i)).add<Probe>();
            });
        engine.loadSceneNow(0);
    }
};

}  // namespace

// While a service is not ready the built scene waits unseen: the scene before keeps
// stepping, with its game clock standing still, and stays the one lookups see, and nothing
// of the new one wakes until it shows.
TEST(SceneSwitch, ABuiltSceneWaitsForEveryServiceAndWakesWhenShown) {
    World w;
    Gate& gate = w.engine.service<Gate>();
    Probe* old = w.engine.find("In 0")->get<Probe>();
    ASSERT_EQ(Probe::awakes, 1);
    w.loop.step(1, 0.02f);
    w.engine.loadScene(1);
    w.loop.step(1, 0.02f);
    const float gameTime = w.engine.time().time;
    const float realTime = w.engine.time().realtimeSinceStartup;
    w.loop.step(2, 0.02f);
    EXPECT_EQ(w.engine.time().time, gameTime);
    EXPECT_EQ(w.engine.time().deltaTime, 0.0f);
    EXPECT_GT(w.engine.time().realtimeSinceStartup, realTime);
    EXPECT_EQ(w.builds[1], 1);
    EXPECT_EQ(gate.asked, 3);
    EXPECT_EQ(w.engine.activeScene()->index(), 0);
    EXPECT_TRUE(w.engine.isLoading());
    ASSERT_NE(w.engine.nextScene(), nullptr);
    EXPECT_EQ(w.engine.nextScene()->index(), 1);
    EXPECT_EQ(w.engine.find("In 1"), nullptr);
    EXPECT_EQ(Probe::awakes, 1);
    EXPECT_EQ(old->steps, 4);

    gate.open = true;
    w.loop.step(1, 0.02f);
    EXPECT_EQ(w.engine.activeScene()->index(), 1);
    EXPECT_FALSE(w.engine.isLoading());
    EXPECT_EQ(w.engine.nextScene(), nullptr);
    EXPECT_NE(w.engine.find("In 1"), nullptr);
    EXPECT_EQ(w.engine.find("In 0"), nullptr);
    EXPECT_EQ(Probe::awakes, 2);
    EXPECT_EQ(Probe::destroys, 1);
}

// Asking again for the scene that waits is the same load; asking for another one drops the
// waiting scene, whose behaviours never woke and so hear no destroy call. A load at once
// shows its scene whether the services are ready or not.
TEST(SceneSwitch, AnotherLoadReplacesTheWaitingSceneAndALoadAtOnceWaitsForNothing) {
    World w;
    w.engine.service<Gate>();
    w.engine.loadScene(1);
    w.loop.step(1, 0.02f);
    w.engine.loadScene(1);
    w.loop.step(1, 0.02f);
    EXPECT_EQ(w.builds[1], 1);
    w.engine.loadScene(2);
    w.loop.step(1, 0.02f);
    EXPECT_EQ(w.builds[2], 1);
    EXPECT_EQ(w.engine.nextScene()->index(), 2);
    EXPECT_EQ(Probe::destroys, 0);

    w.engine.loadSceneNow(1);
    EXPECT_EQ(w.engine.activeScene()->index(), 1);
    EXPECT_EQ(w.engine.nextScene(), nullptr);
    EXPECT_EQ(w.builds[1], 2);
    EXPECT_EQ(Probe::awakes, 2) << "scene 0's probe and the shown scene 1's";
    EXPECT_EQ(Probe::destroys, 1);
}
