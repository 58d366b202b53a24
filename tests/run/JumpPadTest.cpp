// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "GameRun.h"
#include "run/Enemy.h"

using run_test::GameRun;

namespace {

// Each jumping car comes straight at the car with its pad in front of it: driving over
// the pad carries the car, flipping, over the jumping car, from the first level's speed to
// 4800 (96 units a second).
TEST(JumpPad, CarriesTheCarOverItsJumpingCar) {
    struct Case {
        int level;
        int speed;
        int slot;
    };
    for (const Case c : {Case{1, 1500, 0}, Case{2, 2400, 0}, Case{20, 4100, 0},
                         Case{40, 4800, 0}, Case{1, 1500, 13}, Case{40, 4800, 13}}) {
        GameRun run(c.level);
        run.frames(2);
        game::Spawner& spawner = run.spawner();
        spawner.timeBetweenSpawns = 1000.0f;
        spawner.cancelInvoke();
        for (const char* tag : {"Enemy", "JumpPad", "Gem", "Booster"})
            for (engine::Object* o : run.engine.findAllWithTag(tag)) run.engine.destroyImmediate(*o);
        spawner.EnemyVelocity = c.speed;
        spawner.MaxEnemyVelocity = 0;
        const engine::Object& car = *spawner.specialEnemies[static_cast<std::size_t>(c.slot)];
        const glm::vec3 nearer(0.0f, 0.0f, -120.0f);
        run.engine.instantiate(car, car.position() + nearer, car.rotation());
        engine::Object& pad = run.engine.instantiate(
            *spawner.jumpPad, spawner.jumpPad->position() + nearer, glm::quat(1, 0, 0, 0));
        const float strength = game::Spawner::movingPart(car)->jumpStrength;
        pad.setName(game::Spawner::jumpPadName(c.level == 1 ? strength * 1.4f : strength));
        float highest = 0.0f;
        for (int i = 0; i < 400 && !run.engine.findAllWithTag("Enemy").empty(); ++i) {
            run.frames(1);
            highest = std::max(highest, run.player().object().position().y);
        }
        EXPECT_FALSE(run.game().ended) << c.level << " " << c.slot;
        EXPECT_EQ(run.player().hits, 0) << c.level << " " << c.slot;
        EXPECT_GT(highest, 1.5f) << c.level << " " << c.slot;
    }
}

}  // namespace
