// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "RunFixture.h"
#include "engine/physics/Rigidbody.h"
#include "run/EnvironmentGenerator.h"

using run_test::SpawnerRun;

namespace {

// A bare run with a generator whose pool holds `pieces` scenery pieces beside the road.
struct SceneryRun {
    SpawnerRun run;
    game::EnvironmentGenerator* generator = nullptr;
    std::vector<engine::Object*> pieces;

    // The quality and the children are in place before the generator is added, and prewarm is set
    // before begin() starts the run, so that start-up finds its settings and pieces ready. The
    // pieces begin inactive, which is what marks them as waiting in the pool.
    SceneryRun(int count, float quality, bool prewarm = false) : run(2, false) {
        run.engine.settings().setFloat("Quality", quality);
        engine::Object& environment = run.engine.activeScene()->create("Environment");
        for (int i = 0; i < count; ++i) {
            engine::Object& piece = environment.createChild("Piece " + std::to_string(i));
            piece.setTag("EnvironmentObject");
            piece.setPosition({8.0f, -0.35f, 0.0f});
            piece.add<engine::Rigidbody>().setUseGravity(false);
            piece.add<game::Enemy>();
            piece.setActive(false);
            pieces.push_back(&piece);
        }
        generator = &environment.add<game::EnvironmentGenerator>();
        generator->prewarm = prewarm;
        run.begin();
    }
    // A piece is active exactly while it is out on the road, so counting active pieces counts
    // those sent.
    int onRoad() const {
        int n = 0;
        for (engine::Object* p : pieces) n += p->activeSelf();
        return n;
    }
};

TEST(EnvironmentGenerator, IntervalFollowsTheQuality) {
    struct Case {
        float quality;
        float interval;
    };
    for (const Case c : {Case{0.05f, 4.0f}, Case{0.0f, 4.0f}, Case{0.1f, 4.0f}, Case{0.2f, 2.0f},
                         Case{0.5f, 0.8f}, Case{1.0f, 0.4f}}) {
        SceneryRun s(1, c.quality);
        EXPECT_FLOAT_EQ(s.generator->spawnRate, c.interval) << c.quality;
    }
}

TEST(EnvironmentGenerator, SendsPiecesFarAheadAndWaitsWhenThePoolIsEmpty) {
    SceneryRun s(2, 1.0f);
    EXPECT_EQ(s.generator->inactiveObjects.size(), 2u) << "every child, in child order";
    // With the speed and its maximum at zero, pieces stay where they were sent and their z can be
    // compared exactly.
    s.run.spawner->EnemyVelocity = 0;
    s.run.spawner->MaxEnemyVelocity = 0;
    s.run.loop.step(24, 1.0f / 60.0f);
    EXPECT_EQ(s.onRoad(), 1) << "one piece every 0.4 s";
    s.run.loop.step(24, 1.0f / 60.0f);
    EXPECT_EQ(s.onRoad(), 2);
    for (engine::Object* p : s.pieces) EXPECT_FLOAT_EQ(p->position().z, 250.0f);
    // One second is two and a half intervals with nothing left to send; the generator has to sit
    // these turns out.
    s.run.loop.step(60, 1.0f / 60.0f);
    EXPECT_TRUE(s.generator->inactiveObjects.empty());
    // One piece passes the car and is back in the pool; it goes out again at the next turn.
    s.pieces[0]->setPosition({8.0f, -0.35f, -6.0f});
    s.run.loop.step(1, 1.0f / 60.0f);
    EXPECT_FALSE(s.pieces[0]->activeSelf());
    ASSERT_EQ(s.generator->inactiveObjects.size(), 1u);
    s.run.loop.step(24, 1.0f / 60.0f);
    EXPECT_TRUE(s.pieces[0]->activeSelf());
    EXPECT_FLOAT_EQ(s.pieces[0]->position().z, 250.0f);

    // Ended before the second piece passes, so it returns to the pool with no one to send it. The
    // 300 frames are 5 s, time for twelve more turns.
    s.run.game->ended = true;
    s.pieces[1]->setPosition({8.0f, -0.35f, -6.0f});
    s.run.loop.step(300, 1.0f / 60.0f);
    EXPECT_FALSE(s.pieces[1]->activeSelf()) << "nothing is sent after the run has ended";
}

// Level 2 starts at 2400 (48 units a second): at quality 1 a piece every 19.2 units of road.
TEST(EnvironmentGenerator, PrewarmLaysTheRoadOutOneIntervalApartUntilThePoolRunsOut) {
    // Forty pieces are more than the road takes: 250 / 19.2 is just over 13, so places 0 to 13
    // make 14 pieces and 26 stay in the pool. Five run out early and fill the far end.
    for (int count : {5, 40}) {
        SceneryRun s(count, 1.0f, true);
        std::vector<float> zs;
        for (engine::Object* p : s.pieces)
            if (p->activeSelf()) zs.push_back(p->position().z);
        // Farthest first, so that the index counts intervals back from the spawn point.
        std::sort(zs.begin(), zs.end(), std::greater<>());
        const std::size_t expected = count == 5 ? 5u : 14u;
        ASSERT_EQ(zs.size(), expected) << "from the spawn point back to the car";
        // The road moves 0.8 units a frame at 48 units a second. The centre and tolerance together
        // accept from none to two frames of movement.
        for (std::size_t i = 0; i < zs.size(); ++i)
            EXPECT_NEAR(zs[i], 250.0f - 19.2f * static_cast<float>(i) - 0.8f, 0.85f) << i;
        EXPECT_EQ(s.generator->inactiveObjects.size(), static_cast<std::size_t>(count) - expected);
    }
}

TEST(EnvironmentGenerator, MirroringTwiceRestoresSideAndFacing) {
    SceneryRun s(1, 0.2f);
    engine::Object& piece = *s.pieces[0];
    const glm::quat original = piece.rotation();
    int mirrored = 0, kept = 0;
    for (int i = 0; i < 40; ++i) {
        // The pool is refilled by hand and Spawn() called directly, so no time has to pass between
        // rounds. The piece keeps its side from round to round, so a mirroring at -8 must bring it
        // home to 8.
        s.generator->inactiveObjects.assign(1, engine::Ref<engine::Object>(piece));
        piece.setActive(false);
        const float before = piece.position().x;
        s.generator->Spawn();
        ASSERT_TRUE(piece.activeSelf());
        EXPECT_FLOAT_EQ(piece.position().z, 250.0f);
        EXPECT_FLOAT_EQ(piece.position().y, -0.35f);
        (piece.position().x == before ? kept : mirrored) += 1;
        const bool home = piece.position().x == 8.0f;
        EXPECT_EQ(std::abs(piece.position().x), 8.0f);
        // Two opposite quaternions are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between them: 1 for the same facing, 0 for a
        // half turn.
        const float facing = std::abs(glm::dot(piece.rotation(), original));
        EXPECT_NEAR(facing, home ? 1.0f : 0.0f, 1e-4f) << "a half turn on the far side";
    }
    // The side is drawn at random, so both outcomes have to turn up several times in the 40
    // rounds.
    EXPECT_GT(mirrored, 5);
    EXPECT_GT(kept, 5);
}

}  // namespace
