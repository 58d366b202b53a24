// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace game {

// Trauma-based camera shake: stress adds trauma, trauma becomes a smooth noise offset of
// the camera's local position and decays by one unit per second of game time.
class StressReceiver final : public engine::Behaviour {
    ENGINE_COMPONENT(StressReceiver)
public:
    float _trauma = 0.0f;
    // What this component added to the local position last frame.
    glm::vec3 _lastPosition{0.0f};
    float TraumaExponent = 1.0f;
    // Largest offset per axis at full shake, in the parent's units.
    glm::vec3 MaximumTranslationShake{0.75f};

    void InduceStress(float Stress);
    void frameStep() override;
};

}  // namespace game
