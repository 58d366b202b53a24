// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "GameRun.h"
#include "engine/audio/AudioVoice.h"
#include "run/EngineBed.h"

using run_test::GameRun;

namespace {

// The second level (no tutorial), with shields enough that the run does not end.
struct Bed {
    GameRun run{2};
    Bed() {
        run.frames(1);
        run.player().ActiveShields = 1000;
    }
    game::EngineBed& bed() const { return *run.player().object().get<game::EngineBed>(); }
    engine::AudioVoice& voice() const { return *bed().voice; }
};

// The bed loops the built-in sound on the effects bus, quietly, rising with the road's
// speed as the player sees it, a boost's time scale included.
TEST(EngineBed, LoopsQuietlyUnderTheRunAndRisesWithTheRoadsSpeed) {
    Bed b;
    b.run.frames(120);
    engine::AudioVoice& v = b.voice();
    ASSERT_TRUE(v.clip());
    EXPECT_TRUE(v.loop());
    EXPECT_TRUE(v.isPlaying());
    EXPECT_EQ(v.bus(), game::AudioManager::kEffectsBus);
    EXPECT_GT(v.volume(), 0.05f);
    EXPECT_LT(v.volume(), 0.35f) << "under the music and the effects";
    const float cruising = v.volume(), cruisingPitch = v.pitch();
    // Held at a boost's scale: a near miss's combo would set its own tempo.
    for (int i = 0; i < 90; ++i) {
        b.run.engine.time().timeScale = 4.0f;
        b.run.frames(1);
    }
    EXPECT_GT(v.volume(), cruising + 0.05f);
    EXPECT_GT(v.pitch(), cruisingPitch + 0.1f);
    b.run.engine.time().timeScale = 1.0f;
    // The clip is 4 s long: past its end it is still playing.
    b.run.frames(200);
    EXPECT_TRUE(v.isPlaying());
}

// Silent at once in a pause and back with the game; fading out once the run has ended.
TEST(EngineBed, FallsSilentInAPauseAndAfterTheRun) {
    Bed b;
    b.run.frames(120);
    engine::AudioVoice& v = b.voice();
    b.run.game().Pause();
    b.run.frames(1);
    EXPECT_EQ(v.volume(), 0.0f);
    EXPECT_FALSE(v.isPlaying());
    b.run.game().Resume();
    b.run.frames(60);
    EXPECT_TRUE(v.isPlaying());
    EXPECT_GT(v.volume(), 0.05f);
    b.run.game().ended = true;
    b.run.frames(150);
    EXPECT_LT(v.volume(), 0.002f);
}

}  // namespace
