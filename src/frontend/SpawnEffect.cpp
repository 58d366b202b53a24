// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/SpawnEffect.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace game {

void SpawnEffect::awake() {
    shaderProperty = "_cutoff";
    _renderer = object().get<engine::MeshRenderer>();
    // A copy is drawn in the frame it appears, before its first step: it starts as the curve
    // starts rather than whole for one frame.
    apply();
}

void SpawnEffect::frameStep() {
    if (timer >= spawnEffectTime) engine().destroy(*this);
    timer += time().deltaTime;
    apply();
}

void SpawnEffect::apply() {
    engine::MeshRenderer* renderer = _renderer.get();
    if (!renderer) return;
    const float progress =
        spawnEffectTime > 0.0f ? std::clamp(timer / spawnEffectTime, 0.0f, 1.0f) : 1.0f;
    renderer->material().setFloat(shaderProperty, fadeIn.evaluate(progress));
}

}  // namespace game
