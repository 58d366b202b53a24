// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RunFixture.h"

using run_test::SpawnerRun;

namespace {

// Within five standard deviations of n draws at probability p: wide enough never to fail
// on a sound mix, narrow enough that a rule off by one kind in 40 fails.
void expectShare(int count, int n, double p, const std::string& what) {
    // Standard deviation of a binomial count. For 12000 waves at 1/40 the mean is 300 and sd about
    // 17.1, so the tolerance is about 86.5, while one more kind in 40 would shift the count by
    // 300.
    const double sd = std::sqrt(n * p * (1.0 - p));
    EXPECT_NEAR(count, n * p, 5.0 * sd + 1.0) << what;
}

// Tallies over many waves. The size arrays are indexed by copies in one wave, and index 3 also
// takes larger waves.
struct Mix {
    int power = 0, lane = 0, special = 0, obstacles = 0, booster = 0;
    int laneSizes[4] = {0, 0, 0, 0};
    int obstacleSizes[4] = {0, 0, 0, 0};
};

Mix waves(SpawnerRun& r, int n) {
    Mix m;
    for (int i = 0; i < n; ++i) {
        r.spawner->Spawn();
        // The booster is read as a pending call, since no frame runs here to make it. It must be
        // read before cancelInvoke, which keeps it from counting again for the next wave.
        if (r.spawner->isInvoking("SpawnBooster")) ++m.booster;
        r.spawner->cancelInvoke();
        auto census = r.census();
        const int lane = census["Lane(Clone)"];
        const int obstacles = census["Obstacle(Clone)"];
        const int power = census["Boost Power(Clone)"] + census["Shield Power(Clone)"];
        int special = 0;
        for (const auto& [name, count] : census)
            if (name.rfind("Special ", 0) == 0) special += count;
        // Each comparison adds 0 or 1, so a wave must bring exactly one of the four kinds.
        EXPECT_EQ((lane > 0) + (obstacles > 0) + (power > 0) + (special > 0), 1) << i;
        if (power) ++m.power;
        if (special) ++m.special;
        if (lane) {
            ++m.lane;
            ++m.laneSizes[std::min(lane, 3)];
        }
        if (obstacles) {
            ++m.obstacles;
            ++m.obstacleSizes[std::min(obstacles, 3)];
        }
        r.clearCopies();
    }
    return m;
}

TEST(SpawnerStats, WaveMixFollowsTheScoreAndTheLevelsChanceRate) {
    struct Case {
        int level;
        int score;
        // Waves in 40 that bring a special car.
        int specialIn40;
    };
    constexpr int kWaves = 12000;
    for (const Case c : {Case{1, 0, 10}, Case{13, 100, 20}, Case{13, 200, 30}, Case{1, 659, 20}}) {
        SpawnerRun r(c.level);
        // Seeded before the first frame, so draws made when the spawner starts are repeatable too.
        r.engine.random().setSeed(7 + static_cast<std::uint64_t>(c.score));
        r.begin();
        r.clearCopies();
        r.game->score = c.score;
        const Mix m = waves(r, kWaves);
        const std::string what = "level " + std::to_string(c.level) + " score " +
                                 std::to_string(c.score);
        expectShare(m.power, kWaves, 1.0 / 40, what + " power-ups");
        expectShare(m.lane, kWaves, 9.0 / 40, what + " lane traffic");
        expectShare(m.special, kWaves, c.specialIn40 / 40.0, what + " special cars");
        // Power-ups and lane traffic take 10 of 40, leaving 30 to share: 10 specials leave 20 for
        // obstacles.
        expectShare(m.obstacles, kWaves, (30 - c.specialIn40) / 40.0, what + " obstacles");
        expectShare(m.booster, kWaves, 1.0 / 5, what + " boosters against gem rows");
        // At a share of zero expectShare still tolerates one stray wave, so this demands none.
        if (c.specialIn40 == 30) {
            EXPECT_EQ(m.obstacles, 0);
        }
        // Sizes are shares of the lane waves seen, not of all waves.
        expectShare(m.laneSizes[1], m.lane, 1.0 / 3, what + " one lane car");
        expectShare(m.laneSizes[2], m.lane, 4.0 / 9, what + " two lane cars");
        expectShare(m.laneSizes[3], m.lane, 2.0 / 9, what + " three lane cars");
        EXPECT_EQ(m.obstacleSizes[1], 0);
        expectShare(m.obstacleSizes[3], m.obstacles, 0.5, what + " three obstacles");
    }
}

}  // namespace
