// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Records every engine call it receives, with its own label.
class Recorder : public Behaviour {
    ENGINE_COMPONENT(Recorder)
public:
    // Keeps a pointer to the caller's log, so the log must outlive the recorder.
    Recorder(std::vector<std::string>& log, std::string label) : log(&log), label(std::move(label)) {}

    std::vector<std::string>* log = nullptr;
    std::string label;

    // Entries read "label:call", such as "A:awake"; without a log the call is dropped.
    void note(const std::string& what) {
        if (log) log->push_back(label + ":" + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void physicsStep() override { note("physics"); }
    void frameStep() override { note("frame"); }
    void lateFrameStep() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

Recorder& addRecorder(Object& o, std::vector<std::string>& log, std::string label) {
    return o.add<Recorder>(log, std::move(label));
}

// Two objects show how calls are grouped: awake and enable come in pairs per object, while each
// later phase visits both objects before the next phase begins.
TEST(FrameLoop, CallsArriveInTheFrameOrder) {
    // Declared before the engine and so destroyed after it, which keeps the log valid for a
    // recorder called during the engine's teardown.
    std::vector<std::string> log;
    Engine engine;
    engine.registerScene(0, "Test", [&](Scene& s) {
        addRecorder(s.create("A"), log, "A");
        addRecorder(s.create("B"), log, "B");
    });
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    // 0.02 s: exactly one physics step.
    loop.step(1, 0.02f);
    std::vector<std::string> expected = {
        "A:awake",   "A:enable",  "B:awake",  "B:enable",  // scene build, in creation order
        "A:start",   "B:start",                            // before the first physics step
        "A:physics", "B:physics", "A:frame",  "B:frame",  "A:late", "B:late",
    };
    EXPECT_EQ(log, expected);
}

TEST(FrameLoop, DisabledAndInactiveBehavioursAreSkippedAndStartLater) {
    std::vector<std::string> log;
    Engine engine;
    Recorder* r = nullptr;
    Object* holder = nullptr;
    engine.registerScene(0, "Test", [&](Scene& s) {
        holder = &s.create("Holder");
        // Switched off before the component is added; on an active object the recorder would wake
        // while the scene is built.
        holder->setActive(false);
        r = &addRecorder(*holder, log, "R");
    });
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    loop.step(2, 0.01f);
    EXPECT_TRUE(log.empty()) << "an inactive object neither wakes nor steps";
    holder->setActive(true);
    // The two frames before made up 0.02 s, one whole physics step. This frame adds only 0.01 s,
    // so no physics entry is expected.
    loop.step(1, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"R:awake", "R:enable", "R:start", "R:frame", "R:late"}));
    log.clear();
    r->setEnabled(false);
    loop.step(1, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"R:disable"}));
}

// One run of the loop: dt is the unscaled frame length in seconds, and the steps expected are
// scale * frames * dt / 0.02. For 0.75 over 100 frames of 0.02 s that is 1.5 s of game time, or 75
// steps.
struct ScaleCase {
    float scale;
    int frames;
    float dt;
    int expectedSteps;
};

class Counter : public Behaviour {
    ENGINE_COMPONENT(Counter)
public:
    int physics = 0;
    int frames = 0;
    void physicsStep() override { ++physics; }
    void frameStep() override { ++frames; }
};

class TimeScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TimeScaleTest, GameTimeAndPhysicsStepsFollowTheScale) {
    const ScaleCase c = GetParam();
    Engine engine;
    Counter* counter = nullptr;
    engine.registerScene(0, "Test", [&](Scene& s) { counter = &s.create("C").add<Counter>(); });
    engine.loadSceneNow(0);
    engine.time().timeScale = c.scale;
    HeadlessLoop(engine).step(c.frames, c.dt);
    // The tolerance absorbs the rounding that builds up when many float frame lengths are added.
    EXPECT_NEAR(engine.time().time, c.scale * c.frames * c.dt, 1e-4);
    EXPECT_EQ(counter->physics, c.expectedSteps);
    // The scale changes how far game time moves, not how often frames run: even at scale 0 there
    // is one frameStep per frame.
    EXPECT_EQ(counter->frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{0.0f, 30, 0.02f, 0},      // paused: no steps
                                           ScaleCase{0.75f, 100, 0.02f, 75},   // slow motion
                                           ScaleCase{1.0f, 60, 1.0f / 60, 50}, // 1 s at 60 fps
                                           ScaleCase{4.0f, 60, 1.0f / 60, 200},
                                           ScaleCase{6.0f, 60, 1.0f / 60, 300}),
                         [](const auto& info) {
                             // GoogleTest allows no dot in a test name, so the scale is written in
                             // hundredths: 0.75 becomes "scale75".
                             return "scale" + std::to_string(static_cast<int>(info.param.scale * 100));
                         });

// The limit acts on the unscaled frame length as well, so a 5 s stall moves both clocks by only a
// third of a second.
TEST(FrameLoop, LongFramesAreClampedToAThirdOfASecond) {
    Engine engine;
    engine.registerScene(0, "Test", [](Scene&) {});
    engine.loadSceneNow(0);
    HeadlessLoop(engine).step(1, 5.0f);
    EXPECT_NEAR(engine.time().time, 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(engine.time().unscaledDeltaTime, 1.0f / 3.0f, 1e-6);
}

// An object created in mid-frame wakes and is enabled at once, but its start and its steps wait
// for the next frame.
TEST(FrameLoop, BehaviourCreatedDuringAFrameStepsFromTheNextFrame) {
    std::vector<std::string> log;
    Engine engine;
    class Spawner : public Behaviour {
        ENGINE_COMPONENT(Spawner)
    public:
        std::vector<std::string>* log = nullptr;
        // Limits the test to one spawn; otherwise the second frame would add another object and
        // its entries to the log.
        bool done = false;
        void frameStep() override {
            if (done) return;
            done = true;
            addRecorder(object().scene()->create("Late"), *log, "L");
        }
    };
    engine.registerScene(0, "Test", [&](Scene& s) { s.create("S").add<Spawner>().log = &log; });
    engine.loadSceneNow(0);
    HeadlessLoop loop(engine);
    // Short frames: no physics step in the first two.
    loop.step(1, 0.005f);
    EXPECT_EQ(log, (std::vector<std::string>{"L:awake", "L:enable"}));
    // Game time is now 0.01 s, still short of a 0.02 s physics step, so the list holds no physics
    // entry.
    loop.step(1, 0.005f);
    EXPECT_EQ(log, (std::vector<std::string>{"L:awake", "L:enable", "L:start", "L:frame", "L:late"}));
}

}  // namespace

namespace {

// A service whose hook creates another service, as a click handler creating the first body
// would.
struct Late : engine::EngineService {
    using EngineService::EngineService;
    int frames = 0;
    // Counts the frames in which this service was already part of the walk when the hook was
    // called.
    void frameBegin() override { ++frames; }
};
// The first frameBegin creates Late while the engine is going through its services; the later
// calls find the one already there.
struct Spawning : engine::EngineService {
    using EngineService::EngineService;
    void frameBegin() override { engine().service<Late>(); }
    void render() override {
        // Grow the list well past its capacity while it is walked.
        engine().service<Late>();
    }
};

// Of the three frames, the first creates Late and does not call it; the second and third do, which
// gives the count of 2.
TEST(FrameLoop, AServiceCreatedInsideAHookJoinsSafely) {
    engine::Engine engine;
    engine.registerScene(0, "Test", [](engine::Scene&) {});
    engine.loadSceneNow(0);
    engine.service<Spawning>();
    engine::HeadlessLoop(engine).step(3, 0.02f);
    ASSERT_NE(engine.findService<Late>(), nullptr);
    EXPECT_EQ(engine.findService<Late>()->frames, 2) << "called from the next frame on";
}

}  // namespace
