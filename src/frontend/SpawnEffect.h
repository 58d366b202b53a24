// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// Dissolves its object in over `spawnEffectTime` seconds, through the "_cutoff" of its
// renderer's own material as drawn by `fadeIn`, then removes itself.
class SpawnEffect : public engine::Behaviour {
    ENGINE_COMPONENT(SpawnEffect)
public:
    // Seconds.
    float spawnEffectTime = 2.0f;
    // Cut-off over the effect's progress from 0 to 1 (0 hides all, 1 shows all).
    engine::Curve fadeIn;
    float timer = 0.0f;
    engine::Ref<engine::MeshRenderer> _renderer;
    std::string shaderProperty;

    void awake() override;
    void frameStep() override;

private:
    void apply();
};

}  // namespace game
