// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/audio/AudioVoice.h"
#include "engine/ui/CanvasGroup.h"
#include "music/NowPlayingCard.h"
#include "run/GameRun.h"
#include "run/Tutorial.h"

using run_test::GameRun;

namespace {

// The card of the real game scene, read as the player sees it.
struct Card {
    GameRun run;
    engine::Object& o;
    explicit Card(int level) : run(level), o(*run.engine.find("AudioData")) {
        run.engine.find("Spawner")->setActive(false);
    }
    game::NowPlayingCard& sizing() const { return *o.get<game::NowPlayingCard>(); }
    float scale() const { return o.localScale().x; }
    bool shown() const { return o.get<engine::CanvasGroup>()->alpha() > 0.0f; }
    void seconds(float s) { run.frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST(NowPlayingCard, ShowsLargeWhenATrackStartsThenShrinksToAChip) {
    Card c(4);
    c.seconds(1.0f);
    ASSERT_TRUE(game::AudioManager::instance->isPlaying());
    EXPECT_EQ(c.scale(), 1.0f);
    EXPECT_TRUE(c.shown());
    // Four seconds large, then 0.4 s of shrinking.
    c.seconds(3.2f);
    EXPECT_GT(c.scale(), c.sizing().chipScale) << "shrinking";
    EXPECT_LT(c.scale(), 1.0f);
    c.seconds(0.3f);
    EXPECT_FLOAT_EQ(c.scale(), c.sizing().chipScale);
    EXPECT_FLOAT_EQ(c.o.localPosition().y, c.sizing().chipPosition.y);

    // The track starting over brings the large card back for a while.
    game::AudioManager::instance->musicVoice()->play();
    c.seconds(0.5f);
    EXPECT_EQ(c.scale(), 1.0f);
    EXPECT_FLOAT_EQ(c.o.localPosition().y, c.sizing().largePosition.y);

    // The pause menu hides it, and the paused time does not use up its large seconds.
    c.run.game().Pause();
    c.run.frames(1);
    EXPECT_FALSE(c.shown());
    c.seconds(10.0f);
    c.run.game().Resume();
    c.run.frames(1);
    EXPECT_TRUE(c.shown());
    c.seconds(2.5f);
    EXPECT_EQ(c.scale(), 1.0f);
    c.seconds(2.0f);
    EXPECT_FLOAT_EQ(c.scale(), c.sizing().chipScale);

    // The result screen covers the road: no card through it.
    c.run.player().End();
    c.run.frames(1);
    EXPECT_FALSE(c.shown());
}

TEST(NowPlayingCard, HidesUnderTheTutorialsPanelsOnlyWhileOneIsUp) {
    Card c(1);
    // The tutorial's tap panel comes 2.6 s into the first level.
    c.seconds(2.8f);
    game::Tutorial* t = c.run.engine.find("Game")->get<game::Tutorial>();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->currentStage, game::Tutorial::Stage::TAP);
    EXPECT_FALSE(c.shown());
    c.seconds(1.0f);
    const glm::vec2 screen = c.run.engine.input().screenSize();
    c.run.loop.hold({screen.x * 0.5f, screen.y * 0.4f});
    c.run.frames(1);
    c.run.loop.release();
    c.run.frames(1);
    ASSERT_EQ(t->currentStage, game::Tutorial::Stage::NONE);
    EXPECT_TRUE(c.shown()) << "the game runs between the panels";
    c.seconds(2.0f);
    ASSERT_EQ(t->currentStage, game::Tutorial::Stage::INFORMATION1);
    EXPECT_FALSE(c.shown());
}

}  // namespace
