// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "run/Enemy.h"
#include "run/GameRun.h"
#include "run/RunStats.h"

using run_test::GameRun;

namespace {

// Drives grouped special templates past a car standing in their open lane and checks when each
// group is removed and how many near misses it scores. A probe run counts the groups, then each
// group and speed gets a fresh run with other traffic cleared. World boxes of the copy's children
// give the open lane and, frame by frame, the members that reach the car. The test's own count of
// near misses is finally held against the one in the run's stats.
struct Box {
    glm::vec3 lo, hi;
};

// The box is the position plus the collider's centre, widened by half its size; rotation is not
// applied and children are not looked at. Without a collider it shrinks to a point at the
// position. At x 2 with centre 0 and width 2 it spans 1 to 3.
Box worldBox(const engine::Object& o) {
    const auto* box = o.get<engine::BoxCollider>();
    const glm::vec3 c = o.position() + (box ? box->center() : glm::vec3(0.0f));
    const glm::vec3 half = box ? box->size() * 0.5f : glm::vec3(0.0f);
    return {c - half, c + half};
}

// Special templates whose cars go together: groups of several, and cars towing a trailer.
std::vector<const engine::Object*> groupedTemplates(const game::Spawner& spawner) {
    // These pointers do not own the templates, so they are good only while the spawner keeps them.
    std::vector<const engine::Object*> out;
    for (const auto& t : spawner.specialEnemies) {
        const engine::Object* root = t.get();
        if (root->childCount() >= 2 || (root->childCount() == 1 && root->child(0).find("Trailer")))
            out.push_back(root);
    }
    return out;
}

// The sideways spot furthest from every car of a group, within the road.
float openSpot(const std::vector<Box>& cars, float carHalf) {
    float best = 0.0f, bestGap = -std::numeric_limits<float>::max();
    for (float x = -game::Spawner::platformWidth; x <= game::Spawner::platformWidth; x += 0.05f) {
        float gap = std::numeric_limits<float>::max();
        // The larger difference is the distance to the car's nearer side, negative when x lies
        // inside it. For a car from -1 to 1, x 3 and carHalf 1, that is max(-4, 2) - 1 = 1. The
        // smallest result over the group counts.
        for (const Box& b : cars) gap = std::min(gap, std::max(b.lo.x - x, x - b.hi.x) - carHalf);
        // A strict comparison keeps the leftmost of equally good spots.
        if (gap > bestGap) {
            bestGap = gap;
            best = x;
        }
    }
    return best;
}

// The car waits in the group's open lane. A group goes 0.1 s after its first member has
// passed the car: by then no member may still be beside or ahead of the car, and every
// member that came through the near-miss sensor has counted.
TEST(TrafficTemplates, GroupsHaveLeftTheCarBehindWhenTheyGo) {
    GameRun probe(13);
    probe.frames(2);
    const std::size_t groups = groupedTemplates(probe.spawner()).size();
    // Without enough groups the loop below could pass having tested little or nothing.
    ASSERT_GE(groups, 5u);
    for (std::size_t g = 0; g < groups; ++g) {
        for (int speed : {1500, 6000}) {
            GameRun run(13);
            auto& stats = run.engine.service<game::RunStats>();
            run.frames(2);
            game::Spawner& spawner = run.spawner();
            // Spawning is held off and what the first two frames brought is destroyed, so that
            // only the copy can hit the car or add a near miss.
            spawner.timeBetweenSpawns = 1000.0f;
            spawner.cancelInvoke();
            for (const char* tag : {"Enemy", "JumpPad", "Gem", "Booster"})
                for (engine::Object* o : run.engine.findAllWithTag(tag))
                    run.engine.destroyImmediate(*o);
            spawner.EnemyVelocity = speed;
            spawner.MaxEnemyVelocity = 0;
            const engine::Object& group = *groupedTemplates(spawner)[g];
            const std::string name = group.name() + " at " + std::to_string(speed);
            engine::Object& copy = run.engine.instantiate(
                group, group.position() + glm::vec3(0.0f, 0.0f, -130.0f), group.rotation());
            // This turns false once the copy is destroyed, which ends the frame loop before the
            // copy is touched again.
            engine::Ref<engine::Object> alive(copy);

            engine::Object& car = run.player().object();
            // Taken before the car moves; only its width and z extent are used later, and a
            // sideways move changes neither.
            const Box carBox = worldBox(car);
            std::vector<Box> members;
            for (std::size_t i = 0; i < copy.childCount(); ++i)
                members.push_back(worldBox(copy.child(i)));
            const float carHalf = (carBox.hi.x - carBox.lo.x) * 0.5f;
            const float at = openSpot(members, carHalf);
            auto* body = car.get<engine::Rigidbody>();
            body->setPosition({at, body->position().y, body->position().z});
            const int missesBefore = stats.nearMisses;

            // Members that come through the sensor (2.8 either side of the car) as they pass.
            int expectedMisses = 0;
            std::vector<bool> reached(copy.childCount(), false);
            float lastFront = std::numeric_limits<float>::lowest();
            for (int frame = 0; frame < 600 && alive; ++frame) {
                // Starting over each frame makes this the group's front in the latest frame, not
                // its furthest ever. It is read before the step, so after the loop it holds the
                // last place seen before the group went.
                lastFront = std::numeric_limits<float>::lowest();
                for (std::size_t i = 0; i < copy.childCount(); ++i) {
                    const Box b = worldBox(copy.child(i));
                    lastFront = std::max(lastFront, b.hi.z);
                    // Traffic comes towards lower z, so a member arrives when its near end passes
                    // the car's front. The flag lets it count once.
                    if (!reached[i] && b.lo.z < carBox.hi.z) {
                        reached[i] = true;
                        // With the car at 1 the sensor spans -1.8 to 3.8: a member from 3 to 5
                        // counts, one from 4 to 6 does not.
                        if (b.hi.x > at - 2.8f && b.lo.x < at + 2.8f) ++expectedMisses;
                    }
                }
                run.frames(1);
            }
            ASSERT_FALSE(alive) << name;
            EXPECT_EQ(run.player().hits, 0) << name << ": the open lane is open";
            EXPECT_LT(lastFront, carBox.lo.z) << name << ": a car still beside or ahead";
            // A lone towing car may pass outside the sensor, so only groups of several must score;
            // the exact comparison below holds for both.
            if (members.size() >= 2) {
                EXPECT_GE(expectedMisses, 1) << name;
            }
            EXPECT_EQ(stats.nearMisses - missesBefore, expectedMisses) << name;
        }
    }
}

}  // namespace
