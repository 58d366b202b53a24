// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "run/BeatRoad.h"

namespace engine {
class Object;
class Random;
}  // namespace engine

namespace game {

class Enemy;

// Fills the road in front of the car: waves of lane traffic, special cars with their jump
// pads, ordinary obstacles and power-ups at a shrinking interval, a gem row or a booster
// between waves, and the one traffic speed that every road object moves at.
class Spawner : public engine::Behaviour {
    ENGINE_COMPONENT(Spawner)
public:
    static engine::Ref<Spawner> instance;

    // Traffic speed units: world units per physics step (x 0.02 s gives units per second).
    int EnemyVelocity = 0;
    int MaxEnemyVelocity = 10000;
    engine::Ref<engine::Object> defaultEnemy;
    // In unlock order; positions 0 and 13 hold the two jumping cars.
    std::vector<engine::Ref<engine::Object>> specialEnemies;
    std::vector<engine::Ref<engine::Object>> cars;
    std::vector<engine::Ref<engine::Object>> powerUps;
    engine::Ref<engine::Object> gem;
    // Gems that were picked up or passed, inactive, oldest first.
    std::vector<engine::Ref<engine::Object>> gems_cache;
    engine::Ref<engine::Object> booster;
    engine::Ref<engine::Object> jumpPad;
    // Seconds of game time.
    float timeBetweenSpawns = 1.7f;
    float minTimeBetweenSpawns = 0.6f;
    float spawnTimer = 0.0f;
    float decreaseTimeBetweenSpawnsTime = 10.0f;
    float decreaseTimeBetweenSpawnsTimer = 0.0f;
    float timeBetweenSpeedIncreases = 1.0f;
    float speedIncreaseTimer = 0.0f;
    // Half the road's drivable width, in world units.
    static constexpr float platformWidth = 4.5f;
    // Sideways centres of the four lanes, left to right.
    std::array<float, 4> lanes{};
    bool removedJumpEnemies = false;
    // World widths of the car and of an ordinary obstacle, set by the scene: a wave of
    // obstacles leaves the car a way through (RoadWindow) with these margins.
    float carWidth = 0.0f;
    float obstacleWidth = 0.0f;
    float windowMargin = 0.8f;
    float edgeMargin = 0.2f;
    // Draws of an obstacle's offset that would close the road before the copy is left out.
    int obstacleRedraws = 8;

    Spawner();

    void start() override;
    void frameStep() override;

    void Spawn();
    void SpawnCars();
    void SpawnGems();
    void SpawnBooster();

    // Beat Run: the driver sends the waves instead of the timers and owns the speed. Sends
    // `wave` (its `number`th) `nearer` world units nearer the car than the templates stand,
    // and returns the object whose arrival marks the wave's, when one was placed.
    engine::Object* SpawnBeatWave(const BeatRoad::Wave& wave, std::uint64_t number, float nearer);

    // The moving-object component a special car's template carries: on the template, or on
    // its first child when it has children.
    static Enemy* movingPart(const engine::Object& carTemplate);
    // The jump strength a pad carries in its name, written and read the same way on every
    // machine.
    static std::string jumpPadName(float strength);
    static float jumpPadStrength(const std::string& name);

private:
    void spawnSpecialCar();
    void spawnSpecial(int index);
    // A pad on its own, reaching the car where traffic would, with the jumping car's strength.
    void spawnJumpPad(int jumper);
    void spawnObstacles();
    void speedStep();
    void shortenInterval();
    // A copy of `original` at its own placement, moved by `offset` along its own axes.
    engine::Object& place(const engine::Object& original, glm::vec3 offset);
    // Counts the wave just sent when the traffic it placed leaves the car no way through.
    void checkWindow();
    engine::Object* pick(const std::vector<engine::Ref<engine::Object>>& list);
    // The road's own draws in the day's challenge, the engine's otherwise.
    engine::Random& road() const;

    // Working list of free lanes for one lane wave, kept to avoid allocating per wave.
    std::vector<float> freeLanes_;
    // Waves sent this run.
    std::uint64_t waves_ = 0;
    // Traffic placed by the wave being sent, when the run's counters are kept.
    std::vector<engine::Ref<engine::Object>> wave_;
    // A Beat Run wave's shift towards the car (world units) and its first moving object.
    float nearer_ = 0.0f;
    engine::Ref<engine::Object> lead_;
};

}  // namespace game
