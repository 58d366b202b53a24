// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

// Keeps roadside scenery coming: a pool of prepared pieces (its object's children) sent
// far ahead one at a time, at an interval set by the graphics quality, some mirrored to the
// other side of the road. Passed pieces come back to the pool by themselves.
class EnvironmentGenerator : public engine::Behaviour {
    ENGINE_COMPONENT(EnvironmentGenerator)
public:
    static engine::Ref<EnvironmentGenerator> instance;

    // Seconds of game time between two pieces.
    float spawnRate = 0.0f;
    float spawnTimer = 0.0f;
    // Pieces off the road, in the order they came back.
    std::vector<engine::Ref<engine::Object>> inactiveObjects;

    // Where pieces are sent: far ahead, in the fog.
    static constexpr float kSpawnZ = 250.0f;
    // Lays the road ahead out at start as the generator keeps it up: pieces one interval
    // of road apart at the level's starting speed, from the spawn point back to the car.
    bool prewarm = false;

    void start() override;
    void frameStep() override;

    void Spawn();
    // Scales the scenery density by the quality value (0 to 1).
    void UpdateSpawnRate(float value);

private:
    // Takes a random piece from the pool, mirrors it half the time and sends it to `z`.
    void send(float z);
    void layOutRoadAhead();
};

}  // namespace game
