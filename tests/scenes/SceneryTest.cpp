// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/OffscreenLoop.h"
#include "run/Enemy.h"
#include "run/EnvironmentGenerator.h"
#include "run/GameRun.h"
#include "scenes/CityBlocks.h"

using run_test::GameRun;

namespace {

// Scenery pieces on the road between the car and the spawn point.
int piecesAhead(engine::Engine& e) {
    int n = 0;
    for (engine::Object* o : e.findAllWithTag("EnvironmentObject"))
        if (o->position().z > game::Enemy::kPassedZ &&
            o->position().z <= game::EnvironmentGenerator::kSpawnZ)
            ++n;
    return n;
}

// Drives with every crash a protected one, so the run goes on.
void drive(GameRun& run, int frames) {
    for (int i = 0; i < frames; ++i) {
        run.player().temporarilyProtected = true;
        run.frames(1);
    }
}

// The road opens as full as the generator keeps it: one piece per interval of road at the
// level's speed, from the spawn point back to the car.
TEST(Scenery, TheOpeningRoadsideIsAsFullAsTheSteadyOne) {
    struct Case {
        int level;
        float quality;
    };
    for (const Case c : {Case{1, 0.2f}, Case{13, 0.2f}, Case{13, 1.0f}, Case{40, 0.5f}}) {
        GameRun run(c.level);
        run.engine.settings().setFloat("Quality", c.quality);
        run.frames(1);
        const auto& generator = *game::EnvironmentGenerator::instance;
        const float gap =
            static_cast<float>(run.spawner().EnemyVelocity) * 0.02f * generator.spawnRate;
        const int expected =
            static_cast<int>((game::EnvironmentGenerator::kSpawnZ - game::Enemy::kPassedZ) / gap);
        const int opening = piecesAhead(run.engine);
        EXPECT_NEAR(opening, expected, 1) << c.level << " " << c.quality;
        // Steady: the speed rises meanwhile, so the road holds a little less.
        run.spawner().MaxEnemyVelocity = 0;
        drive(run, 20 * 60);
        int steady = 0;
        for (int i = 0; i < 10; ++i) {
            drive(run, 12);
            steady += piecesAhead(run.engine);
        }
        EXPECT_NEAR(steady / 10.0f, opening, 1.5f) << c.level << " " << c.quality;
    }
}

// Close pieces share their city blocks: along each stretch of road one piece in a few shows
// them, never so few that a hole opens between two that do; far-apart pieces all show them.
TEST(Scenery, CityBlocksLineTheRoadWithoutStandingOneBehindAnother) {
    struct Case {
        float quality;
        bool someHidden;
    };
    for (const Case c : {Case{0.2f, false}, Case{1.0f, true}}) {
        GameRun run(13);
        run.engine.settings().setFloat("Quality", c.quality);
        run.frames(1);
        bool hidden = false;
        for (int second = 0; second < 12; ++second) {
            drive(run, 60);
            std::vector<std::pair<float, bool>> pieces;
            for (engine::Object* o : run.engine.findAllWithTag("EnvironmentObject"))
                if (auto* city = o->get<game::CityBlocks>())
                    if (o->activeInHierarchy() && !city->blocks.empty() && city->blocks[0])
                        pieces.emplace_back(o->position().z, city->blocks[0]->activeSelf());
            std::sort(pieces.begin(), pieces.end());
            float lastShown = -1e9f;
            bool skipped = false;
            for (const auto& [z, shown] : pieces) {
                if (!shown) {
                    hidden = skipped = true;
                    continue;
                }
                // Two showing pieces with others between them are under two spacings (of 28)
                // apart, give or take a physics step's travel.
                if (skipped && lastShown > -1e9f) {
                    EXPECT_LT(z - lastShown, 57.0f) << c.quality;
                }
                lastShown = z;
                skipped = false;
            }
        }
        EXPECT_EQ(hidden, c.someHidden) << c.quality;
    }
}

// The roadside at 2 s and 20 s at the lowest and highest quality. Set RUVELTA_SHOT_DIR to
// keep the frames as PNG files for a look.
TEST(Scenery, RoadsidePictures) {
    for (float quality : {0.2f, 1.0f}) {
        GameRun run(13);
        run.engine.settings().setFloat("Quality", quality);
        std::string error;
        auto loop = engine::OffscreenLoop::create(run.engine, {270, 480}, &error);
        if (!loop) GTEST_SKIP() << "no offscreen GL: " << error;
        for (int seconds : {2, 20}) {
            while (run.engine.time().time < seconds) {
                run.player().temporarilyProtected = true;
                loop->step(1);
            }
            EXPECT_GE(piecesAhead(run.engine), 1);
            if (const char* folder = std::getenv("RUVELTA_SHOT_DIR")) {
                const std::string name = "roadside-q" + std::to_string(quality).substr(0, 3) + "-" +
                                         std::to_string(seconds) + "s.png";
                EXPECT_TRUE(loop->capture().savePng(std::filesystem::path(folder) / name, &error))
                    << error;
            }
        }
    }
}

}  // namespace
