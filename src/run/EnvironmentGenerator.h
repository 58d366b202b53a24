#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

// The roadside scenery. Not yet built: it registers no instance and changes nothing.
class EnvironmentGenerator : public engine::Behaviour {
    ENGINE_COMPONENT(EnvironmentGenerator)
public:
    static engine::Ref<EnvironmentGenerator> instance;

    // Scales the scenery density by the quality value (0 to 1).
    void UpdateSpawnRate(float quality);
};

}  // namespace game
