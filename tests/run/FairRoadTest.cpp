// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GameRun.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/SpawnEffect.h"
#include "progress/LevelManager.h"
#include "run/Enemy.h"
#include "run/RoadWindow.h"
#include "run/RunStats.h"

using run_test::GameRun;

namespace {

// The car leans on the edge at 4.5 with its 2-wide body: its sides reach 5.5.
constexpr float kReach = 5.5f;
constexpr float kCar = 2.0f;

TEST(RoadWindow, AWayBetweenBlocksNeedsTheCarAndItsMarginAndOneAtTheEdgeLess) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> blocks;
        bool open;
    };
    const float b = 1.215f;  // half a road block
    const Case cases[] = {
        {"nothing", {}, true},
        {"one block in the middle", {{-b, b}}, true},
        {"two blocks leave slivers", {{-2.2f - b, -2.2f + b}, {2.2f - b, 2.2f + b}}, false},
        {"two blocks apart leave the middle", {{-3.0f - b, -3.0f + b}, {3.0f - b, 3.0f + b}}, true},
        {"three blocks across", {{-3.5f - b, -3.5f + b}, {-b, b}, {3.5f - b, 3.5f + b}}, false},
        {"edge way just wide enough", {{-3.3f, 5.5f}}, true},
        {"edge way a hair short", {{-3.31f, 5.5f}}, false},
        {"inner way just wide enough", {{-5.5f, -1.4f}, {1.4f, 5.5f}}, true},
        {"inner way a hair short", {{-5.5f, -1.39f}, {1.39f, 5.5f}}, false},
        {"overlapping blocks close it", {{-5.5f, 0.0f}, {-1.0f, 1.0f}, {0.5f, 5.5f}}, false},
        {"a block beyond the edge", {{-7.0f, -4.0f}}, true},
    };
    for (const Case& c : cases) {
        game::RoadWindow room(kReach, kCar, 0.8f, 0.2f);
        for (glm::vec2 s : c.blocks) room.block(s.x, s.y);
        EXPECT_EQ(room.open(), c.open) << c.what;
    }
}

// The x of every road block the last wave placed, removing all it made.
std::vector<float> takeWave(GameRun& r) {
    std::vector<float> xs;
    engine::Scene& s = *r.engine.activeScene();
    for (std::size_t i = s.rootCount(); i-- > 0;) {
        engine::Object& o = s.root(i);
        if (o.name().find("(Clone)") == std::string::npos) continue;
        if (o.name().rfind("Road Block", 0) == 0) xs.push_back(o.position().x);
        r.engine.destroyImmediate(o);
    }
    return xs;
}

// Whether the blocks at `xs`, as wide as the real template, leave the real car a way.
bool leavesAWay(const GameRun& r, std::vector<float> xs) {
    const float half = r.spawner().obstacleWidth * 0.5f;
    const float reach = game::Spawner::platformWidth + kCar * 0.5f;
    std::sort(xs.begin(), xs.end());
    float free = -reach;
    bool edge = true;
    for (float x : xs) {
        if (x - half - free >= kCar + (edge ? 0.2f : 0.8f)) return true;
        free = std::max(free, x + half);
        edge = false;
    }
    return reach - free >= kCar + 0.2f;
}

struct WaveTally {
    int waves = 0;
    std::map<std::size_t, int> byBlocks;
    int closed = 0;
};

// Sends `waves` waves of the real spawner at score 0 on level 20 and tallies its obstacle
// waves.
int blocks(const WaveTally& t, std::size_t n) {
    const auto it = t.byBlocks.find(n);
    return it == t.byBlocks.end() ? 0 : it->second;
}

WaveTally sendWaves(int redraws, int waves) {
    GameRun r(20, 7);
    r.engine.service<game::RunStats>();
    r.frames(1);
    r.spawner().obstacleRedraws = redraws;
    EXPECT_FLOAT_EQ(r.player().object().get<engine::BoxCollider>()->size().x, kCar);
    EXPECT_NEAR(r.spawner().obstacleWidth, 2.43f, 1e-4f);
    takeWave(r);
    WaveTally t;
    for (int i = 0; i < waves; ++i) {
        r.spawner().Spawn();
        const std::vector<float> xs = takeWave(r);
        if (xs.empty()) continue;
        ++t.waves;
        ++t.byBlocks[xs.size()];
        if (!leavesAWay(r, xs)) ++t.closed;
    }
    EXPECT_EQ(r.engine.service<game::RunStats>().spawned.gaplessWaves, 0);
    return t;
}

TEST(FairRoad, ObstacleWavesAlwaysLeaveAWayAndKeepTheirCount) {
    const WaveTally t = sendWaves(8, 4000);
    ASSERT_GT(t.waves, 1500);
    EXPECT_EQ(t.closed, 0);
    // Two blocks, and a third one time in two; a copy left out after every redraw is rare.
    EXPECT_NEAR(blocks(t, 2) / double(t.waves), 0.5, 0.05);
    EXPECT_NEAR(blocks(t, 3) / double(t.waves), 0.5, 0.05);
    EXPECT_LT(blocks(t, 1) / double(t.waves), 0.01);

    // With no redraws allowed the bound is reached at once: the copy stays out instead.
    const WaveTally bound = sendWaves(0, 2000);
    EXPECT_EQ(bound.closed, 0);
    EXPECT_GT(blocks(bound, 1) + blocks(bound, 2), bound.waves / 2 + bound.waves / 20);
}

TEST(FairRoad, EverySpecialCarAndLaneWaveLeavesAWay) {
    GameRun r(1);
    r.frames(1);
    game::Spawner& sp = r.spawner();
    // A group holds the car between its cars for its whole length: twice the blocks' margin.
    for (const engine::Ref<engine::Object>& t : sp.specialEnemies) {
        game::RoadWindow room(kReach, kCar, 2.0f * sp.windowMargin, sp.edgeMargin);
        room.block(*t);
        EXPECT_TRUE(room.open()) << t->name();
    }
    // Three lane cars of the widest kind, in every choice of three lanes.
    const engine::Object* widest = nullptr;
    float width = 0.0f;
    for (const engine::Ref<engine::Object>& c : sp.cars) {
        const float w = c->get<engine::BoxCollider>()->size().x;
        if (w > width) width = w, widest = c.get();
    }
    ASSERT_NE(widest, nullptr);
    for (int open = 0; open < 4; ++open) {
        game::RoadWindow room(kReach, kCar, sp.windowMargin, sp.edgeMargin);
        for (int lane = 0; lane < 4; ++lane)
            if (lane != open) room.block(sp.lanes[lane] - width * 0.5f, sp.lanes[lane] + width * 0.5f);
        EXPECT_TRUE(room.open()) << "lane " << open << " open";
    }
}

// A copy of the named special template, moved sideways so that its first car is at `x`.
engine::Object& copyOf(GameRun& r, const std::string& name, float x, float z) {
    for (const engine::Ref<engine::Object>& t : r.spawner().specialEnemies) {
        if (t->name() != name) continue;
        const glm::vec3 first = t->child(0).localPosition();
        return r.engine.instantiate(*t, {x - first.x, 0.0f, z}, t->rotation());
    }
    ADD_FAILURE() << "no " << name;
    return r.engine.activeScene()->create("none");
}

TEST(FairRoad, AStrongBoostFloatsClearOfTrucksAndBobbingTraffic) {
    for (std::uint64_t seed = 1; seed < 20; ++seed) {
        // Level 2: the first level's tutorial would pause the run and hand out shields.
        GameRun r(2, seed);
        r.frames(1);
        game::Player& p = r.player();
        p.startRoutine(p.Boost(true));
        if (p.Invincible) continue;  // that boost smashes through traffic for combo
        for (int i = 0; i < 600 && r.engine.time().timeScale < 5.9f; ++i) r.frames(1);
        ASSERT_GE(r.engine.time().timeScale, 5.9f) << "the boost floats the car";
        r.spawner().setEnabled(false);
        const float carX = p.object().position().x;
        const float carY = p.object().position().y;
        engine::Ref<engine::Object> trucks(copyOf(r, "Twin Trucks", carX, 60.0f));
        // Two trucks that bob up through the height the car floats at.
        engine::Ref<engine::Object> bobbing(copyOf(r, "Twin Trucks", carX, 110.0f));
        bobbing->setPosition(bobbing->position() + glm::vec3(0.0f, carY - 2.0f, 0.0f));
        for (std::size_t i = 0; i < bobbing->childCount(); ++i)
            bobbing->child(i).get<game::Enemy>()->yVelocity = 150.0f;
        const int shields = p.ActiveShields;
        // The trucks in the car's way: each goes once it has passed the car.
        const engine::Ref<engine::Object> inWay[] = {&trucks->child(0), &bobbing->child(0)};
        bool overlapped = false;
        for (int i = 0; i < 2000 && inWay[1] && p.Boosting; ++i) {
            r.frames(1);
            const glm::vec3 car = p.object().position();
            for (const engine::Ref<engine::Object>& t : inWay) {
                if (!t) continue;
                const glm::vec3 at = t->position();
                if (std::abs(at.z - car.z) < 4.0f && std::abs(at.x - car.x) < 2.0f &&
                    at.y < car.y + 1.0f && at.y + 3.6f > car.y)
                    overlapped = true;
            }
        }
        EXPECT_TRUE(overlapped) << "the bobbing trucks met the floating car";
        EXPECT_FALSE(r.game().ended);
        EXPECT_EQ(p.hits, 0);
        EXPECT_EQ(p.ActiveShields, shields);
        EXPECT_TRUE(p.Boosting) << "still floating when the trucks had passed";
        return;
    }
    FAIL() << "no seed gave a strong boost that is not invincible";
}

// The z of the front of the solid colliders on and under `root`.
float frontZ(const engine::Object& root) {
    std::vector<engine::BoxCollider*> boxes;
    root.getAllInChildren(boxes);
    float front = root.position().z;
    for (const engine::BoxCollider* b : boxes) {
        const glm::mat4& m = b->object().localToWorld();
        float half = 0.0f;
        for (int i = 0; i < 3; ++i) half += std::abs(m[i].z) * b->size()[i] * 0.5f;
        front = std::min(front, (m * glm::vec4(b->center(), 1.0f)).z - half);
    }
    return front;
}

// At the top speed every kind of traffic is plainly visible (dissolved in, and out of the
// thick of the fog: at least 40 % of it shows) 0.6 s before it reaches the car.
TEST(FairRoad, TrafficIsPlainlySeenWellBeforeItArrivesAtTheTopSpeed) {
    GameRun r(40, 3);
    r.frames(1);
    // The car lets everything pass through it, so that all of it arrives.
    r.player().object().setLayer(r.player().floatingLayer);
    r.spawner().EnemyVelocity = r.spawner().MaxEnemyVelocity + 14;
    const engine::Camera& camera = *engine::Camera::main(r.engine);
    const float carFront = r.player().object().position().z + 2.3f;
    struct Seen {
        std::string name;
        double plain = -1.0;
        double arrived = -1.0;
    };
    // Keyed by address while on the road; a copy made later may reuse the address.
    std::map<const engine::Object*, Seen> onRoad;
    std::vector<Seen> arrived;
    for (int frame = 0; frame < 1200; ++frame) {
        r.frames(1);
        const double now = r.engine.time().time;
        for (game::SpawnEffect* e : r.engine.findAll<game::SpawnEffect>()) {
            const engine::Object& root = e->object().root();
            if (!onRoad.count(&root) && e->timer <= 0.05f) onRoad[&root].name = root.name();
        }
        std::vector<const engine::Object*> present;
        for (engine::Object* o : r.engine.findAllWithTag("Enemy")) present.push_back(&o->root());
        for (auto it = onRoad.begin(); it != onRoad.end();) {
            const engine::Object* root = it->first;
            Seen& s = it->second;
            // Gone another way (cleared after a boost): not measured.
            if (std::find(present.begin(), present.end(), root) == present.end()) {
                it = onRoad.erase(it);
                continue;
            }
            std::vector<engine::MeshRenderer*> parts;
            root->getAllInChildren(parts);
            bool whole = true;
            for (const engine::MeshRenderer* m : parts)
                whole = whole && m->sharedMaterial()->getFloat("_cutoff", 1.0f) >= 0.85f;
            // Special cars move their children, not the group's root.
            std::vector<engine::BoxCollider*> boxes;
            root->getAllInChildren(boxes);
            const glm::vec3 at = boxes.empty() ? root->position() : boxes[0]->object().position();
            const float d = glm::distance(camera.object().position(), at);
            const float fog = std::clamp((d - camera.fogStart) / (camera.fogEnd - camera.fogStart),
                                         0.0f, 1.0f);
            if (s.plain < 0.0 && whole && 1.0f - fog >= 0.4f) s.plain = now;
            if (frontZ(*root) <= carFront) {
                s.arrived = now;
                arrived.push_back(s);
                it = onRoad.erase(it);
                continue;
            }
            ++it;
        }
    }
    ASSERT_GT(arrived.size(), 10u);
    for (const Seen& s : arrived) {
        ASSERT_GE(s.plain, 0.0) << s.name << " arrived at " << s.arrived;
        EXPECT_GE(s.arrived - s.plain, 0.6) << s.name;
    }
}

// What the spawner placed in the first wave, as "score name x".
std::vector<std::string> firstWave(int level, int startSpeed) {
    GameRun r(level, 11);
    game::LevelManager::instance->levels[static_cast<std::size_t>(level - 1)]
        .enemyInitialVelocity = startSpeed;
    r.engine.service<game::RunStats>();
    r.frames(1);
    return r.engine.service<game::RunStats>().road;
}

TEST(FairRoad, TheSceneryLaidOutAtTheStartLeavesTheFirstWaveAlone) {
    const std::vector<std::string> slow = firstWave(6, 1500);
    ASSERT_FALSE(slow.empty());
    for (int speed : {3000, 6000, 9000}) EXPECT_EQ(firstWave(6, speed), slow) << speed;
}

}  // namespace
