// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "GameRun.h"
#include "RunFixture.h"
#include "engine/audio/AudioVoice.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "run/CustomRaycast.h"
#include "run/Enemy.h"
#include "run/RunStats.h"

using run_test::GameRun;
using run_test::SpawnerRun;

namespace {

// Puts traffic, gems and boosters on the road and checks how they move, how they leave it and what
// they add to the run. The helper here builds a tagged one-unit box with an Enemy component, free
// of gravity and spin, at the scene's root or under a group. Tests on a SpawnerRun set the shared
// speed by hand, while those on a GameRun mostly use the spawner's own templates. Contacts come
// either from stepping the physics or from calling onTriggerEnter with a hand-filled contact. Refs
// tell a destroyed object from a pooled one, which lives on inactive.
engine::Object& roadObject(engine::Engine& e, const std::string& tag, glm::vec3 at,
                           engine::Object* parent = nullptr) {
    engine::Object& o = parent ? parent->createChild(tag) : e.activeScene()->create(tag);
    o.setTag(tag);
    o.setPosition(at);
    auto& body = o.add<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setFreezeRotation(true);
    o.add<engine::BoxCollider>(glm::vec3(1.0f));
    o.add<game::Enemy>();
    return o;
}

// A velocity flips when the object is past a limit and still heading outward. At x -4.6 a speed of
// -100 becomes 100, but 100 already leads back and is kept; flipping on position alone would send
// the object out again. The rows at 4.4 and 4.6 bracket the right-hand limit.
TEST(Enemy, WeavingAndBobbingTurnBackAtTheirLimitsOnly) {
    SpawnerRun r(2, false);
    r.begin();
    struct Case {
        glm::vec3 at;
        glm::vec2 velocity;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {{-4.6f, 2.0f, 50.0f}, {-100, 0}, {100, 0}},  {{-4.6f, 2.0f, 50.0f}, {100, 0}, {100, 0}},
        {{4.6f, 2.0f, 50.0f}, {100, 0}, {-100, 0}},   {{4.4f, 2.0f, 50.0f}, {100, 0}, {100, 0}},
        {{0.0f, 0.5f, 50.0f}, {0, -200}, {0, 200}},   {{0.0f, 6.5f, 50.0f}, {0, 200}, {0, -200}},
        {{0.0f, 6.5f, 50.0f}, {0, -200}, {0, -200}},  {{0.0f, 3.0f, 50.0f}, {0, 200}, {0, 200}},
    };
    for (const Case& c : cases) {
        engine::Object& o = roadObject(r.engine, "Enemy", c.at);
        r.loop.step(1, GameRun::kFrame);
        auto* e = o.get<game::Enemy>();
        // Frozen game: frame steps run, physics does not move anything.
        r.engine.time().timeScale = 0.0f;
        // The live frame above may have moved the object, so it goes back to the exact spot the
        // case describes before the velocities are set.
        o.setPosition(c.at);
        e->xVelocity = c.velocity.x;
        e->yVelocity = c.velocity.y;
        r.loop.step(1, GameRun::kFrame);
        EXPECT_EQ(glm::vec2(e->xVelocity, e->yVelocity), c.expected) << c.at.x << " " << c.at.y;
        // The next case needs a live first frame, and this object must be gone before another is
        // placed at much the same spot.
        r.engine.time().timeScale = 1.0f;
        r.engine.destroyImmediate(o);
    }
}

TEST(Enemy, MovesAtTheSharedSpeedAndLeavesOrPoolsOncePassed) {
    SpawnerRun r(2, false);
    r.begin();
    r.spawner->EnemyVelocity = 1500;
    engine::Object& car = roadObject(r.engine, "Enemy", {0.0f, 1.0f, 40.0f});
    r.loop.step(1, GameRun::kFrame);
    car.get<game::Enemy>()->xVelocity = 100.0f;
    const glm::vec3 from = car.position();
    // Fifty steps of 0.02 s make one second. The shared 1500 gives 30 units towards the car, and
    // the sideways 100 gives 2 units by the same factor of 0.02. The tolerance of 0.7 leaves room
    // for one step more or less, which is 0.6 units.
    r.loop.step(50, 0.02f);
    EXPECT_NEAR(car.position().z - from.z, -30.0f, 0.7f) << "1500 x 0.02 units a second";
    EXPECT_NEAR(car.position().x - from.x, 2.0f, 0.1f);

    // Both gems start behind the car, the first one unit further back, so it crosses the removal
    // point earlier and must be first in the cache.
    engine::Object& first = roadObject(r.engine, "Gem", {0.0f, 1.0f, -4.0f});
    engine::Object& second = roadObject(r.engine, "Gem", {0.0f, 1.0f, -3.0f});
    // The handle turns false when its object is destroyed, whereas the plain reference could not
    // be asked any more.
    engine::Ref<engine::Object> passing(car);
    // Two seconds at 30 units a second carry the car from about z 10 to far behind the player, and
    // both gems with it.
    r.loop.step(100, 0.02f);
    EXPECT_FALSE(passing) << "traffic is removed behind the car";
    ASSERT_EQ(r.spawner->gems_cache.size(), 2u);
    EXPECT_EQ(r.spawner->gems_cache[0].get(), &first) << "the first gem back is reused first";
    EXPECT_EQ(r.spawner->gems_cache[1].get(), &second);
    EXPECT_FALSE(first.activeSelf());
}

// A shot member of a group goes at the end of the frame, its group a tenth of a second
// later; the bullet goes too.
TEST(Enemy, ShotCarTakesItsGroupAlong) {
    SpawnerRun r(2, false);
    r.begin();
    // With the shared speed at zero the group stands still and the bullet does all the closing.
    r.spawner->EnemyVelocity = 0;
    engine::Object& convoy = r.engine.activeScene()->create("Convoy");
    engine::Object& front = roadObject(r.engine, "Enemy", {0.0f, 1.0f, 8.0f}, &convoy);
    roadObject(r.engine, "Enemy", {0.0f, 1.0f, 14.0f}, &convoy);
    engine::Object& bullet = r.engine.activeScene()->create("Bullet");
    bullet.setTag("Bullet");
    bullet.setPosition({0.0f, 1.0f, 0.0f});
    bullet.add<engine::Rigidbody>().setUseGravity(false);
    bullet.get<engine::Rigidbody>()->setVelocity({0.0f, 0.0f, 40.0f});
    bullet.add<engine::SphereCollider>(0.25f);
    engine::Ref<engine::Object> shot(front), group(convoy), shell(bullet);
    // The bullet's front starts at 0.25 and the car's near face is at 7.5. At 40 units a second,
    // or 0.8 a step, that gap takes about ten steps; sixty is just a bound that keeps a miss from
    // looping for ever.
    for (int i = 0; i < 60 && shot; ++i) r.loop.step(1, 0.02f);
    ASSERT_FALSE(shot) << "the bullet reached the car";
    EXPECT_FALSE(shell);
    EXPECT_TRUE(group);
    // Three steps are 0.06 s, short of the tenth of a second the group waits; three more make 0.12
    // s and pass it.
    r.loop.step(3, 0.02f);
    EXPECT_TRUE(group) << "0.06 s later";
    r.loop.step(3, 0.02f);
    EXPECT_FALSE(group) << "0.12 s later";
}

TEST(Enemy, PickupsOnTheRealRoad) {
    GameRun run(2);
    run.frames(1);
    game::Spawner& spawner = run.spawner();
    // Filled by hand with just the tag, so that the pickup handler can be called directly without
    // steering the car into anything.
    engine::Contact byCar;
    byCar.otherTag = "Player";

    // A gem in the car's path is picked up and pooled.
    engine::Object& gem =
        run.engine.instantiate(*spawner.gem, {0.0f, 1.0f, 6.0f}, glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 60 && gem.activeSelf(); ++i) run.frames(1);
    EXPECT_FALSE(gem.activeSelf());
    EXPECT_EQ(run.player().collectedGems, 1);
    ASSERT_FALSE(spawner.gems_cache.empty());
    // The gem returns to the end of the cache, the same order in which passed gems are pooled.
    EXPECT_EQ(spawner.gems_cache.back().get(), &gem);

    struct Case {
        bool multiplier;
        double expected;
    };
    // Without the multiplier a pick is worth exactly one gem, hence the zero tolerance. With it
    // the value varies from pick to pick, so the mean of 1000 picks is compared: 1.2 within 0.07
    // accepts totals from 1130 to 1270.
    for (const Case c : {Case{false, 1.0}, Case{true, 1.2}}) {
        game::DataManager::instance->playerData.GemsMultiplier = c.multiplier;
        const int before = run.player().collectedGems;
        constexpr int kPicks = 1000;
        for (int i = 0; i < kPicks; ++i) {
            // A pickup switches the gem off, so it is switched on again before the next one.
            gem.setActive(true);
            gem.get<game::Enemy>()->onTriggerEnter(byCar);
        }
        const double perGem = (run.player().collectedGems - before) / double(kPicks);
        EXPECT_NEAR(perGem, c.expected, c.multiplier ? 0.07 : 0.0) << c.multiplier;
    }
    // After the crash the thrown car passes through gems without counting them.
    run.game().ended = true;
    const int counted = run.player().collectedGems;
    gem.setActive(true);
    gem.get<game::Enemy>()->onTriggerEnter(byCar);
    EXPECT_EQ(run.player().collectedGems, counted);
    // Still active means the gem was not pooled either: the contact had no effect at all.
    EXPECT_TRUE(gem.activeSelf());
    run.game().ended = false;

    // A booster counts as combo while the run lasts and is left alone after it.
    engine::Object& booster =
        run.engine.instantiate(*spawner.booster, {0.0f, 0.0f, 60.0f}, glm::quat(1, 0, 0, 0));
    engine::Ref<engine::Object> boosterRef(booster);
    run.game().ended = true;
    booster.get<game::Enemy>()->onTriggerEnter(byCar);
    // Removal need not show until the frame has ended, so a frame is run before the handle is
    // checked, here and in the second half.
    run.frames(1);
    EXPECT_TRUE(boosterRef);
    EXPECT_EQ(run.player().combo, 0);
    run.game().ended = false;
    booster.get<game::Enemy>()->onTriggerEnter(byCar);
    run.frames(1);
    EXPECT_FALSE(boosterRef);
    EXPECT_EQ(run.player().combo, 1);
    EXPECT_TRUE(run.playing("Boost"));
}

// Traffic through the sensor beside the car is a close hit; cars made of parts honk.
TEST(Enemy, NearMissesCountAndCarsBuiltFromPartsHonk) {
    struct Case {
        const char* templateName;
        bool honks;
    };
    // The template may be in either of the spawner's lists, so both are searched by name. The
    // plain sedan is the counter-check: it must raise the combo without a honk.
    for (const Case c : {Case{"Sedan", false}, Case{"Weaving Sedan", true}}) {
        GameRun run(2);
        run.frames(1);
        const engine::Object* original = nullptr;
        for (const auto& t : run.spawner().cars)
            if (t->name() == c.templateName) original = t.get();
        for (const auto& t : run.spawner().specialEnemies)
            if (t->name() == c.templateName) original = t.get();
        ASSERT_NE(original, nullptr) << c.templateName;
        run.engine.instantiate(*original, {3.1f, 0.0f, 30.0f}, glm::quat(1, 0, 0, 0));
        // Handles: removing a group at once removes its members that the list holds too.
        std::vector<engine::Ref<engine::Object>> enemies;
        for (engine::Object* o : run.engine.findAllWithTag("Enemy")) enemies.emplace_back(o);
        for (const auto& ref : enemies) {
            engine::Object* o = ref.get();
            if (!o) continue;
            // Distant traffic is cleared so that it cannot arrive during the test and count as a
            // close hit of its own.
            if (o->position().z > 100.0f) {
                run.engine.destroyImmediate(*o);
                continue;
            }
            // A weaving car would drift away from x 3.1; without sideways speed it keeps its line
            // past the sensor.
            if (auto* e = o->get<game::Enemy>()) e->xVelocity = 0.0f;
        }
        bool honked = false;
        int combo = 0;
        // Stops at the first close hit, so the honk has to be heard by that same frame. The flag
        // remembers a honk from an earlier frame.
        for (int i = 0; i < 120 && combo == 0; ++i) {
            run.frames(1);
            combo = run.player().combo;
            honked = honked || run.playing("Car Beeb 1") || run.playing("Car Beeb 2");
        }
        EXPECT_EQ(combo, 1) << c.templateName;
        EXPECT_EQ(honked, c.honks) << c.templateName;
        EXPECT_FALSE(run.game().ended);
    }
}

// Once the run has ended, traffic through the sensor is no near miss and no honk.
TEST(Enemy, ACarPassingAfterTheRunHasEndedCountsNothing) {
    GameRun run(2);
    run.frames(1);
    auto& stats = run.engine.service<game::RunStats>();
    engine::Object* sensor = run.player().object().find("Near Miss Sensor");
    ASSERT_NE(sensor, nullptr);
    auto* nearMiss = sensor->get<game::CustomRaycast>();
    ASSERT_NE(nearMiss, nullptr);
    // Made of parts: no renderer of its own, so it honks when it counts.
    engine::Object& car = run.engine.activeScene()->create("Van");
    car.setTag("Enemy");
    engine::Contact passing;
    passing.other = &car;
    passing.otherTag = "Enemy";
    // The running case comes first and shows that this contact does count; otherwise the ended
    // case could pass for the wrong reason.
    for (bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended" : "running");
        // The honk of the running case could still be sounding in the ended one and be taken for a
        // new honk, so its voices are stopped first.
        for (const char* honk : {"Car Beeb 1", "Car Beeb 2"})
            for (const auto& s : game::AudioManager::instance->soundEffectsList)
                if (s->name == honk)
                    for (const auto& v : s->sources)
                        if (v) v->stop();
        run.game().ended = ended;
        // The first round leaves its combo and its miss behind, so the checks compare with the
        // values just before the contact, not with zero.
        const int combo = run.player().combo;
        const int misses = stats.nearMisses;
        nearMiss->onTriggerEnter(passing);
        run.frames(1);
        EXPECT_EQ(run.player().combo, ended ? combo : combo + 1);
        EXPECT_EQ(stats.nearMisses, ended ? misses : misses + 1);
        EXPECT_EQ(run.playing("Car Beeb 1") || run.playing("Car Beeb 2"), !ended);
    }
}

}  // namespace
