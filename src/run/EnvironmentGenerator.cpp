// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/EnvironmentGenerator.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "run/DailyRun.h"
#include "run/Enemy.h"
#include "run/Game.h"

namespace game {

engine::Ref<EnvironmentGenerator> EnvironmentGenerator::instance;

// The stream is restarted and the pool filled before the road is laid out, because
// layOutRoadAhead() draws from both.
void EnvironmentGenerator::start() {
    instance = this;
    DailyRun::restartScenery(*this);
    engine::Object& self = object();
    inactiveObjects.reserve(inactiveObjects.size() + self.childCount());
    for (std::size_t i = 0; i < self.childCount(); ++i)
        inactiveObjects.emplace_back(&self.child(i));
    if (prewarm) layOutRoadAhead();
}

void EnvironmentGenerator::layOutRoadAhead() {
    // The level controller has started: its level and the interval are known.
    const Game* g = Game::instance.get();
    if (!g) return;
    // The same product moves the objects in Enemy::physicsStep(). A level speed of 3000 at a step
    // of 0.02 and an interval of 2 seconds gives 120 units, so pieces stand at 250, 130 and 10.
    const float gap = static_cast<float>(g->currentLevel.enemyInitialVelocity) *
                      time().fixedDeltaTime * spawnRate;
    // Too close a spacing would only empty the pool into one spot.
    if (gap < 1.0f) return;
    for (float z = kSpawnZ; z > Enemy::kPassedZ && !inactiveObjects.empty(); z -= gap) send(z);
}

void EnvironmentGenerator::UpdateSpawnRate(float value) {
    // Quality 1 gives a piece every 0.4 seconds and 0.2 one every 2 seconds. The floor of 0.1
    // avoids dividing by zero and caps the interval at 4 seconds.
    spawnRate = 0.4f / std::max(value, 0.1f);
}

void EnvironmentGenerator::frameStep() {
    const Game* g = Game::instance.get();
    if (g && g->ended) return;
    spawnTimer += time().deltaTime;
    if (spawnTimer >= spawnRate) {
        Spawn();
        // The remainder is carried over, so the average interval does not depend on the frame
        // rate.
        spawnTimer -= spawnRate;
    }
}

void EnvironmentGenerator::Spawn() {
    send(kSpawnZ);
}

void EnvironmentGenerator::send(float z) {
    if (inactiveObjects.empty()) return;
    const int index =
        DailyRun::scenery(*this).range(0, static_cast<int>(inactiveObjects.size()) - 1);
    engine::Object* piece = inactiveObjects[static_cast<std::size_t>(index)].get();
    inactiveObjects.erase(inactiveObjects.begin() + index);
    if (!piece) return;
    // A flip is not undone when the piece returns to the pool, so the next one is relative to the
    // side it was last on.
    if (DailyRun::scenery(*this).range(0, 1) == 0) {
        piece->rotate({0.0f, 180.0f, 0.0f});
        glm::vec3 p = piece->position();
        piece->setPosition({-p.x, p.y, p.z});
    }
    const glm::vec3 p = piece->position();
    piece->setPosition({p.x, p.y, z});
    piece->setActive(true);
}

}  // namespace game
