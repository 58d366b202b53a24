// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace game {

class ContentLibrary;
class Spawner;

// The road's cast: the spawner and every template it copies (lane traffic, special cars
// in unlock order, obstacles, power-ups, gems, boosters and jump pads) with their motion
// values, the road objects' physics layer, and the near-miss sensor on the car.
class TrafficTemplates {
public:
    // Where traffic appears, far ahead in the fog (world z).
    static constexpr float kSpawnZ = 170.0f;
    // Road objects share this layer: they meet the car, its sensor and its bullets, but
    // neither the road nor each other.
    static constexpr int kRoadObjectLayer = 11;

    static Spawner& build(engine::Scene& scene, const ContentLibrary& content,
                          engine::Object& car);
};

}  // namespace game
