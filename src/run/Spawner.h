#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

// Fills the road in front of the car with traffic, gems and boosters and owns the traffic
// speed. Not yet built: it registers no instance, so the run's calls into it are skipped.
class Spawner : public engine::Behaviour {
    ENGINE_COMPONENT(Spawner)
public:
    static engine::Ref<Spawner> instance;
    // Half the road's drivable width, in world units.
    static constexpr float platformWidth = 4.5f;

    // The one traffic speed every road object moves at.
    float EnemyVelocity = 0.0f;
};

}  // namespace game
