// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "GameRun.h"
#include "progress/PlayerDataFile.h"

using run_test::GameRun;

namespace {

// One way of interrupting a run, with the name that marks a failure. The plain function pointer
// accepts only lambdas that capture nothing, so an entry works on the engine it is given.
struct Interruption {
    const char* name;
    void (*happen)(engine::Engine&);
};

const Interruption kInterruptions[] = {
    {"focus lost", [](engine::Engine& e) { e.setFocus(false); }},
    {"gamepad lost", [](engine::Engine& e) { e.controlsLost(); }},
};

// Both signs are required, since stopped time without the menu would leave the player with no way
// to go on.
bool paused(const GameRun& run) {
    return run.engine.time().timeScale == 0.0f && run.game().pauseMenu->activeSelf();
}

TEST(PauseOnFocus, AnInterruptionPausesARunningRunAndItNeverResumesByItself) {
    for (const Interruption& cause : kInterruptions) {
        SCOPED_TRACE(cause.name);
        GameRun run(2);
        run.frames(30);
        ASSERT_GT(run.engine.time().timeScale, 0.0f);
        cause.happen(run.engine);
        EXPECT_TRUE(paused(run));
        EXPECT_FALSE(run.game().pauseButton->activeSelf());
        // Regaining focus must not resume the run; the 120 frames give it two seconds in which to
        // do so by mistake.
        run.engine.setFocus(true);
        run.frames(120);
        EXPECT_TRUE(paused(run));
        // A second interruption while paused leaves the menu as it is.
        cause.happen(run.engine);
        // A single call undoes two interruptions. Had the second one stored the current time
        // scale, 0, as the one to restore, the run would stay stopped here.
        run.game().Resume();
        EXPECT_GT(run.engine.time().timeScale, 0.0f);
    }
}

TEST(PauseOnFocus, AnEndedRunIsLeftAsItIs) {
    for (const Interruption& cause : kInterruptions) {
        SCOPED_TRACE(cause.name);
        GameRun run(2);
        run.frames(30);
        run.player().End();
        run.frames(10);
        // The ended run has a tempo of its own, so the scale is read here and compared instead of
        // assumed.
        const float scale = run.engine.time().timeScale;
        cause.happen(run.engine);
        EXPECT_FALSE(run.game().pauseMenu->activeSelf());
        EXPECT_EQ(run.engine.time().timeScale, scale);
    }
}

TEST(PauseOnFocus, LosingFocusSavesTheGemsOfTheRunSoFar) {
    GameRun run(2);
    run.frames(30);
    const int before = game::DataManager::instance->playerData.Gems;
    for (int i = 0; i < 6; ++i) run.player().EarnGem();
    run.engine.setFocus(false);
    // The balance is read back from disk, with no frame run after the loss of focus, so the save
    // has to happen within that call.
    const auto saved = game::PlayerDataFile::load(game::DataManager::instance->savePath());
    ASSERT_EQ(saved.status, game::PlayerDataFile::Status::Loaded);
    EXPECT_EQ(saved.data.Gems, before + 6);
}

}  // namespace
