// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "RunFixture.h"
#include "engine/core/Log.h"

using run_test::SpawnerRun;

namespace {

// Objects of waves made so far (gem rows and boosters left out).
int copies(const SpawnerRun& r) {
    // Passing 0 as the start position makes rfind match at index 0 alone, so it works as a
    // starts-with test. Jump pads appear in the census under their bare strength, such as "14", so
    // they lack "(Clone)" and are not counted as part of a wave.
    int n = 0;
    for (const auto& [name, count] : r.census())
        if (name.find("(Clone)") != std::string::npos && name.rfind("Gem", 0) != 0 &&
            name.rfind("Booster", 0) != 0)
            n += count;
    return n;
}

TEST(Spawner, FirstWaveComesWithTheFirstFrameAndItsGemsHalfAnIntervalLater) {
    SpawnerRun r(1);
    r.begin();
    EXPECT_EQ(r.spawner->EnemyVelocity, 1500);
    EXPECT_EQ(r.spawner->lanes, (std::array<float, 4>{-3.75f, -1.25f, 1.25f, 3.75f}));
    EXPECT_GE(copies(r), 1);
    // The first frame schedules either a gem row or a booster. Comparing the two flags with NE
    // demands exactly one of them, and the flag kept here decides which pickup the rest of the
    // test expects.
    const bool gems = r.spawner->isInvoking("SpawnGems");
    EXPECT_NE(gems, r.spawner->isInvoking("SpawnBooster"));
    // 49 frames are 0.817 s and the two further ones make 0.85 s, so the pickup has to appear
    // inside that narrow gap.
    r.loop.step(49, 1.0f / 60.0f);
    EXPECT_EQ(r.census().count(gems ? "Gem(Clone)" : "Booster(Clone)"), 0u);
    r.loop.step(2, 1.0f / 60.0f);
    const auto census = r.census();
    // The census is const and leaves out names with no object, so a missing name has to be turned
    // into zero before the comparison.
    const int gemCopies = census.count("Gem(Clone)") ? census.at("Gem(Clone)") : 0;
    const int boosters = census.count("Booster(Clone)") ? census.at("Booster(Clone)") : 0;
    EXPECT_EQ(gemCopies, gems ? 5 : 0);
    EXPECT_EQ(boosters, gems ? 0 : 1);
}

// Waves wait out slow motion, and a wave that comes late restarts the timer from 0 unless
// less than 0.2 s were left over.
TEST(Spawner, SlowMotionHoldsWavesBackAndLargeRemaindersAreDropped) {
    SpawnerRun r(2);
    r.begin();
    r.engine.time().timeScale = 0.75f;
    const int before = copies(r);
    // 600 frames are 10 s of real time but 7.5 s of game time at scale 0.75. The timer keeps
    // counting in game time while the waves are held, which is why it ends above 7.
    r.loop.step(600, 1.0f / 60.0f);
    EXPECT_EQ(copies(r), before) << "no wave in slow motion";
    EXPECT_GT(r.spawner->spawnTimer, 7.0f);
    r.engine.time().timeScale = 1.0f;
    r.loop.step(1, 1.0f / 60.0f);
    EXPECT_GT(copies(r), before) << "the held wave comes at once";
    // About 7.5 s less one interval is far more than 0.2 s, so the remainder is thrown away.
    // Carrying it over would release several waves one after another.
    EXPECT_EQ(r.spawner->spawnTimer, 0.0f);

    struct Case {
        float timer;
        float expected;
    };
    // Interval 1.5; one frame of 0.25 s of game time brings the timer to 1.75 or 1.6.
    for (const Case c : {Case{1.5f, 0.0f}, Case{1.35f, 0.1f}}) {
        r.spawner->timeBetweenSpawns = 1.5f;
        // The timer is set by hand so that one frame crosses the interval by a known amount: 1.75
        // - 1.5 = 0.25 is dropped to 0, while 1.6 - 1.5 = 0.1 is below 0.2 and is carried over.
        r.spawner->spawnTimer = c.timer;
        const int waves = copies(r);
        r.loop.step(1, 0.25f);
        EXPECT_GT(copies(r), waves);
        EXPECT_NEAR(r.spawner->spawnTimer, c.expected, 1e-5f) << c.timer;
    }
}

TEST(Spawner, IntervalShortensEveryTenSecondsToOnePointThreeThenEveryMinuteDownToPointSix) {
    LogCapture log;
    SpawnerRun r(3, false);
    r.begin();
    std::vector<std::pair<double, float>> changes;
    float last = r.spawner->timeBetweenSpawns;
    // The last change is due at 460 s. Running on to 700 s passes further minute marks, at 520,
    // 580 and 640 s, where an unwanted step below 0.6 would show up as an extra entry.
    while (r.engine.time().time < 700.0) {
        r.loop.step(1, 0.25f);
        if (r.spawner->timeBetweenSpawns != last) {
            last = r.spawner->timeBetweenSpawns;
            changes.emplace_back(r.engine.time().time, last);
        }
    }
    // The first four steps come ten seconds apart and take the interval from 1.6 to 1.3. The other
    // seven come a minute apart and end at 1.6 - 0.1 * 10 = 0.6.
    const double at[] = {10, 20, 30, 40, 100, 160, 220, 280, 340, 400, 460};
    ASSERT_EQ(changes.size(), std::size(at)) << "no step below 0.6";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A change is noticed at the end of a 0.25 s frame, so its time can be off by one frame,
        // and the tolerance is just above that.
        EXPECT_NEAR(changes[i].first, at[i], 0.26) << i;
        EXPECT_NEAR(changes[i].second, 1.6f - 0.1f * static_cast<float>(i), 1e-4f) << i;
    }
    // Together with the 1e-4 tolerance above, this places the final interval a hair under 0.6, so
    // code that compares it with exactly 0.6 must expect the smaller value.
    EXPECT_LT(r.spawner->timeBetweenSpawns, 0.6f);
    EXPECT_FLOAT_EQ(r.spawner->decreaseTimeBetweenSpawnsTime, 60.0f);
    const auto first = std::find_if(log.info.begin(), log.info.end(), [](const std::string& l) {
        return l.rfind("Decreased time between spawns to ", 0) == 0;
    });
    ASSERT_NE(first, log.info.end());
    // The first 38 characters run up to and including the opening bracket. What stands between the
    // brackets is left free, and the next check asks just for the closing one.
    EXPECT_EQ(first->substr(0, 38), "Decreased time between spawns to 1.6 (");
    EXPECT_EQ(first->back(), ')');
}

TEST(Spawner, SpeedRisesEverySecondOvershootsTheCapOnceAndSwapsTheJumpingCarsAt6000) {
    struct Case {
        // Level 1 gains 10 a second from 1500, so 450 steps give 1500 + 4500 = 6000 and 400 more
        // give exactly 10000. Level 40 does not land on a round number and ends at 10014.
        int level;
        // Speed steps until the speed reaches 6000.
        int stepsTo6000;
        int final;
    };
    for (const Case c : {Case{1, 450, 6000 + 10 * 400}, Case{40, 32, 10014}}) {
        SpawnerRun r(c.level);
        r.begin();
        // Four frames of 0.25 s make one second of game time, which is one speed step.
        auto step = [&](int seconds) { r.loop.step(4 * seconds, 0.25f); };
        // Stopping one step short shows that the swap belongs to the step that reaches 6000 and
        // does not come earlier.
        step(c.stepsTo6000 - 1);
        EXPECT_LT(r.spawner->EnemyVelocity, 6000) << c.level;
        EXPECT_FALSE(r.spawner->removedJumpEnemies);
        step(1);
        EXPECT_GE(r.spawner->EnemyVelocity, 6000) << c.level;
        EXPECT_TRUE(r.spawner->removedJumpEnemies);
        const auto& specials = r.spawner->specialEnemies;
        EXPECT_NE(specials[0]->name(), "Special 0");
        EXPECT_NE(specials[13]->name(), "Special 13");
        EXPECT_EQ(specials[14]->name(), "Special 14") << "the others stay";
        // A car may have no moving part, and the null test in front of the strength keeps such a
        // car from being dereferenced. It passes, as it cannot jump.
        for (const auto& s : specials) EXPECT_EQ(game::Spawner::movingPart(*s) &&
                                                     game::Spawner::movingPart(*s)->jumpStrength > 0,
                                                 false);
        step(c.level == 1 ? 400 : 100);
        EXPECT_EQ(r.spawner->EnemyVelocity, c.final) << c.level;
    }
}

// The kinds of special car in play grow with the score; each jumping car lays a pad named
// with its strength, 1.4 times as strong on the first level, and police cars never get one.
TEST(Spawner, SpecialCarsUnlockWithTheScoreAndJumpingCarsLayTheirPads) {
    struct Case {
        int level;
        int score;
        // The set is compared whole, so a kind that appears too early fails the case just as a
        // kind that is missing does. Scores 179 and 180 sit on either side of the second kind's
        // threshold.
        std::set<std::string> kinds;
    };
    const std::set<std::string> all = [] {
        std::set<std::string> s;
        for (int i = 0; i < SpawnerRun::kSpecials; ++i)
            s.insert("Special " + std::to_string(i) + "(Clone)");
        return s;
    }();
    for (const Case& c : {Case{1, 0, {"Special 0(Clone)"}}, Case{1, 179, {"Special 0(Clone)"}},
                          Case{1, 180, {"Special 0(Clone)", "Special 1(Clone)"}},
                          Case{13, 100000, all}}) {
        SpawnerRun r(c.level);
        r.begin();
        // The waves made by begin() are removed first, so that the names collected below come from
        // the score set here.
        r.clearCopies();
        r.game->score = c.score;
        std::set<std::string> seen;
        // The kinds are drawn at random, so many waves are needed before even the full set on
        // level 13 can be expected to have appeared.
        for (int i = 0; i < 3000; ++i) {
            r.spawner->Spawn();
            for (const auto& [name, count] : r.census())
                if (name.rfind("Special ", 0) == 0) seen.insert(name);
            r.clearCopies();
        }
        EXPECT_EQ(seen, c.kinds) << c.level << " " << c.score;
    }

    struct Pad {
        // Special 0 has strength 10 and special 13 has 2. On level 1 they become 10 * 1.4 = 14 and
        // 2 * 1.4 = 2.8, while later levels keep the plain values.
        int level;
        int special;
        const char* name;
    };
    for (const Pad p : {Pad{1, 0, "14"}, Pad{2, 0, "10"}, Pad{1, 13, "2.8"}, Pad{7, 13, "2"}}) {
        SpawnerRun r(p.level);
        r.begin();
        r.clearCopies();
        // Only the one kind is in play.
        r.spawner->specialEnemies.assign(1, r.spawner->specialEnemies[p.special]);
        int pads = 0;
        for (int i = 0; i < 400; ++i) {
            r.spawner->Spawn();
            const auto census = r.census();
            const bool special = census.count("Special " + std::to_string(p.special) + "(Clone)");
            const bool pad = census.count(p.name);
            // A wave may hold no special car at all, so the rule is that car and pad come together
            // or not at all.
            EXPECT_EQ(special, pad) << p.level << " wave " << i;
            if (pad) {
                ++pads;
                engine::Object* o = r.engine.findWithTag("JumpPad");
                ASSERT_NE(o, nullptr);
                EXPECT_LE(std::abs(o->position().x), 3.5f);
                EXPECT_EQ(game::Spawner::jumpPadStrength(o->name()), std::stof(p.name));
            }
            r.clearCopies();
        }
        // The checks on position and strength run just for waves with a pad, so this makes sure
        // that enough of them were reached.
        EXPECT_GT(pads, 40);
    }

    SpawnerRun police(1);
    police.begin();
    police.clearCopies();
    // Clones take their name from the object they are copied from, so renaming the source is
    // enough to make each copy a police car.
    police.spawner->specialEnemies[0]->setName("Police Special 0");
    // Nothing is cleared between these waves, so a pad laid by an early one would still be found
    // at the end.
    for (int i = 0; i < 300; ++i) police.spawner->Spawn();
    EXPECT_GT(police.census()["Police Special 0(Clone)"], 30);
    EXPECT_TRUE(police.engine.findAllWithTag("JumpPad").empty());
}

TEST(Spawner, JumpPadNamesReadBackExactlyInAnyLocale) {
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied at once because a later setlocale call may overwrite the buffer that the
    // pointer refers to.
    const std::string restore = saved ? saved : "C";
    // A comma locale where one is installed; the text must not change either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (float s : {10.0f * 1.4f, 1.25f * 1.4f, 1.3f, 0.1f, 123.456f, 2.8f}) {
        const std::string name = game::Spawner::jumpPadName(s);
        EXPECT_EQ(name.find(','), std::string::npos) << name;
        // Exact equality is intended: the name is where the strength is stored, so its text needs
        // enough digits to give back the same float.
        EXPECT_EQ(game::Spawner::jumpPadStrength(name), s) << name;
    }
    // In float arithmetic 10 * 1.4 rounds to exactly 14 and 1.25 * 1.4 to exactly 1.75, so the
    // short texts lose nothing.
    EXPECT_EQ(game::Spawner::jumpPadName(10.0f * 1.4f), "14");
    EXPECT_EQ(game::Spawner::jumpPadName(1.25f * 1.4f), "1.75");
    // The locale belongs to the whole process, so it is put back before other tests run.
    std::setlocale(LC_NUMERIC, restore.c_str());
    LogCapture log;
    // A pad that still has its default name holds no number, which reads as strength 0 and logs
    // one warning.
    EXPECT_EQ(game::Spawner::jumpPadStrength("Jump Pad(Clone)"), 0.0f);
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(Spawner, LaneWavesLeaveALaneFree) {
    SpawnerRun r(1);
    r.begin();
    r.clearCopies();
    for (int i = 0; i < 2000; ++i) {
        r.spawner->SpawnCars();
        std::set<float> xs;
        int cars = 0;
        for (engine::Object* o : r.engine.findAllWithTag("Enemy")) {
            ++cars;
            xs.insert(o->position().x);
            // Exact comparison works here because a car has to stand at the very value held in
            // lanes, not near it.
            EXPECT_NE(std::find(r.spawner->lanes.begin(), r.spawner->lanes.end(), o->position().x),
                      r.spawner->lanes.end());
        }
        ASSERT_GE(cars, 1);
        ASSERT_LE(cars, 3);
        // A set drops equal values, so two cars in one lane would leave fewer positions than cars.
        // With at most three cars, one of the four lanes stays open.
        ASSERT_EQ(xs.size(), static_cast<std::size_t>(cars)) << "one car per lane";
        r.clearCopies();
    }
}

TEST(Spawner, GemRowsAreStraightOrDiagonalAndReusePooledGemsOldestFirst) {
    SpawnerRun r(1);
    r.begin();
    r.clearCopies();
    int straight = 0, diagonal = 0;
    for (int i = 0; i < 900; ++i) {
        r.spawner->SpawnGems();
        std::vector<glm::vec3> row;
        // The checks below take the gems in the order they are returned, with the first at z 155
        // and the fifth at 155 - 12 = 143.
        for (engine::Object* o : r.engine.findAllWithTag("Gem")) row.push_back(o->position());
        ASSERT_EQ(row.size(), 5u);
        for (std::size_t n = 0; n < 5; ++n)
            EXPECT_FLOAT_EQ(row[n].z, 155.0f - 3.0f * static_cast<float>(n));
        if (row[1].x == row[0].x) {
            ++straight;
            for (const glm::vec3& g : row) EXPECT_EQ(g.x, row[0].x);
            // Straight rows spread over 9 units, from -4.5 to 4.5, and 7 of those lie within 3.5
            // of the middle. One third of 7/9 is 7/27, or about 233 diagonal rows in 900.
            EXPECT_LE(std::abs(row[0].x), 4.5f);
        } else {
            ++diagonal;
            // A diagonal starts at x 0 and moves one unit per gem, so the second gem's x is the
            // step itself and the fifth stands at 4 or -4.
            const float step = row[1].x;
            EXPECT_TRUE(step == 1.0f || step == -1.0f);
            for (std::size_t n = 0; n < 5; ++n)
                EXPECT_FLOAT_EQ(row[n].x, step * static_cast<float>(n));
        }
        r.clearCopies();
    }
    // Diagonal one time in three among rows drawn at most 3.5 from the middle (7 in 9).
    EXPECT_NEAR(diagonal / 900.0, 7.0 / 27.0, 0.05);
    EXPECT_GT(straight, 0);

    std::vector<engine::Object*> pooled;
    for (int i = 0; i < 3; ++i) {
        engine::Object& g = r.engine.instantiate(*r.spawner->gem, {9.0f, 0.0f, -20.0f},
                                                 glm::quat(1, 0, 0, 0));
        g.setActive(false);
        // The new names tell reused gems from fresh ones, which are called "Gem(Clone)".
        g.setName("Pooled " + std::to_string(i));
        pooled.push_back(&g);
        r.spawner->gems_cache.emplace_back(&g);
    }
    r.spawner->SpawnGems();
    EXPECT_TRUE(r.spawner->gems_cache.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pooled[static_cast<std::size_t>(i)]->activeSelf());
        // The gem that entered the cache first takes the first place in the row, so the three
        // stand at 155, 152 and 149.
        EXPECT_FLOAT_EQ(pooled[static_cast<std::size_t>(i)]->position().z, 155.0f - 3.0f * i);
    }
    EXPECT_EQ(r.census()["Gem(Clone)"], 2) << "the rest of the row is new";
}

}  // namespace
