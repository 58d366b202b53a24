// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Exercises the routines and delayed calls of a behaviour by stepping a headless engine frame by
// frame. Sequencer holds small coroutines and two methods callable by name, which leave their
// trace in log or ticks. Fixture builds an engine whose one scene holds one Sequencer; a test
// starts work on it, steps the loop with a chosen frame time and compares the trace. The first
// part of a routine runs inside startRoutine, and later frames carry it on.
class Sequencer : public Behaviour {
    ENGINE_COMPONENT(Sequencer)
public:
    std::vector<std::string> log;
    int ticks = 0;

    Sequencer() {
        // Delayed calls find a method by the string given here, so the strings must match those
        // the tests pass to invoke.
        method("Tick", &Sequencer::Tick);
        method("Mark", &Sequencer::Mark);
    }
    void Tick() { ++ticks; }
    void Mark() { log.push_back("mark@" + std::to_string(engine().time().frameCount)); }

    Routine gameWait(double seconds) {
        log.push_back("begin");
        co_await wait(seconds);
        log.push_back("after");
    }
    Routine realWait(double seconds) {
        co_await waitReal(seconds);
        log.push_back("real");
    }
    Routine child() {
        co_await wait(0.1);
        log.push_back("child");
    }
    Routine parent() {
        co_await child();
        log.push_back("parent");
        co_await waitUntil([this] { return ticks >= 2; });
        log.push_back("until");
    }
    Routine frames() {
        co_await nextFrame();
        log.push_back("f" + std::to_string(engine().time().frameCount));
        co_await nextFrame();
        log.push_back("f" + std::to_string(engine().time().frameCount));
    }
};

struct Fixture {
    Engine engine;
    HeadlessLoop loop{engine};
    Sequencer* seq = nullptr;
    Fixture() {
        // The builder runs during loadSceneNow and fills seq there. It captures this, so a Fixture
        // must stay where it was constructed.
        engine.registerScene(0, "Test", [this](Scene& s) { seq = &s.create("Seq").add<Sequencer>(); });
        engine.loadSceneNow(0);
        loop.step(1, 0.01f);
    }
};

TEST(Routines, GameWaitsFollowTheTimeScale) {
    struct Case {
        float scale;
        int framesToFinish;  // frames of 0.1 s real time until a 0.3 s wait ends
    };
    // At scale 0.75 a frame adds 0.075 s of game time: three give 0.225 s and the fourth reaches
    // 0.3 s. At scale 4 one frame adds 0.4 s, so the first step call below runs zero frames.
    for (Case c : {Case{1.0f, 3}, Case{0.75f, 4}, Case{4.0f, 1}, Case{6.0f, 1}}) {
        Fixture f;
        f.engine.time().timeScale = c.scale;
        f.seq->startRoutine(f.seq->gameWait(0.3));
        EXPECT_EQ(f.seq->log, (std::vector<std::string>{"begin"})) << "runs at once up to its wait";
        f.loop.step(c.framesToFinish - 1, 0.1f);
        EXPECT_EQ(f.seq->log.size(), 1u) << "scale " << c.scale;
        f.loop.step(1, 0.1f);
        EXPECT_EQ(f.seq->log.size(), 2u) << "scale " << c.scale;
    }
}

TEST(Routines, RealWaitsRunAtTimeScaleZeroWhileGameWaitsDoNot) {
    Fixture f;
    f.engine.time().timeScale = 0.0f;
    f.seq->startRoutine(f.seq->gameWait(0.1));
    f.seq->startRoutine(f.seq->realWait(0.3));
    // Four frames make 0.4 s of real time, past the 0.3 s wait, but no game time, so gameWait
    // stays at its wait.
    f.loop.step(4, 0.1f);
    EXPECT_EQ(f.seq->log, (std::vector<std::string>{"begin", "real"}));
}

TEST(Routines, ChildRoutinesConditionsAndFrames) {
    Fixture f;
    f.seq->startRoutine(f.seq->parent());
    // 0.2 s outlasts the child's 0.1 s wait, yet ticks is still 0 and holds the parent at its
    // condition.
    f.loop.step(10, 0.02f);
    EXPECT_EQ(f.seq->log, (std::vector<std::string>{"child", "parent"}));
    f.seq->ticks = 2;
    f.loop.step(1, 0.02f);
    EXPECT_EQ(f.seq->log.back(), "until");

    Fixture g;
    std::uint64_t startFrame = g.engine.time().frameCount;
    g.seq->startRoutine(g.seq->frames());
    g.loop.step(3, 0.01f);
    EXPECT_EQ(g.seq->log, (std::vector<std::string>{"f" + std::to_string(startFrame + 1),
                                                    "f" + std::to_string(startFrame + 2)}));
}

TEST(Routines, EndWithTheirObjectAndOnDeactivationAndWhenStopped) {
    Fixture f;
    f.seq->startRoutine(f.seq->gameWait(0.05));
    // Deactivation ends the routine for good: reactivating does not revive it, though the frames
    // below cover 0.2 s against a wait of 0.05 s.
    f.seq->object().setActive(false);
    f.seq->object().setActive(true);
    RoutineId id = f.seq->startRoutine(f.seq->gameWait(0.05));
    f.seq->stopRoutine(id);
    f.loop.step(10, 0.02f);
    EXPECT_EQ(f.seq->log, (std::vector<std::string>{"begin", "begin"}));

    Fixture g;
    g.seq->startRoutine(g.seq->gameWait(0.05));
    g.engine.destroy(g.seq->object());
    g.loop.step(10, 0.02f);  // must not resume into a destroyed behaviour
    EXPECT_EQ(g.engine.find("Seq"), nullptr);
}

TEST(DelayedCalls, RunByNameRepeatAndCancel) {
    Fixture f;
    f.seq->invoke("Tick", 0.1);
    f.seq->invokeRepeating("Mark", 0.05, 0.05);
    EXPECT_TRUE(f.seq->isInvoking("Tick"));
    f.loop.step(5, 0.02f);  // 0.1 s
    EXPECT_EQ(f.seq->ticks, 1);
    EXPECT_FALSE(f.seq->isInvoking("Tick"));
    // Mark fell due at 0.05 s and at 0.1 s.
    EXPECT_EQ(f.seq->log.size(), 2u);
    f.seq->cancelInvoke("Mark");
    f.loop.step(10, 0.02f);
    EXPECT_EQ(f.seq->log.size(), 2u);

    // A repeating call catches up within one long frame at a high time scale.
    f.seq->invokeRepeating("Tick", 0.0, 0.1);
    f.engine.time().timeScale = 6.0f;
    f.loop.step(1, 0.1f);  // 0.6 s of game time
    // One tick is already counted, and the calls due from 0.0 to 0.5 s add six. The one due at 0.6
    // s sits on the frame's edge, so the bound leaves it open.
    EXPECT_GE(f.seq->ticks, 7);
}

TEST(DelayedCalls, DieWithTheirObject) {
    Fixture f;
    f.seq->invoke("Tick", 0.1);
    f.engine.destroy(f.seq->object());
    f.loop.step(10, 0.02f);
    EXPECT_EQ(f.engine.find("Seq"), nullptr);
}

TEST(DelayedCalls, UnknownMethodIsAWarningNotACrash) {
    Fixture f;
    f.seq->invoke("Nope", 0.0);
    f.loop.step(2, 0.02f);
    EXPECT_FALSE(f.seq->call("AlsoNope"));
}

}  // namespace
