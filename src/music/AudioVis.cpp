// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/AudioVis.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "music/AudioManager.h"
#include "music/ParamCube.h"

namespace game {

namespace {
// 360 / 16 in whole degrees.
constexpr float kStepDegrees = 22.0f;
}  // namespace

void AudioVis::awake() {
    playerPosition = engine().findWithTag("Player");
    if (!cube) {
        engine::Log::warning("AudioVis: no bar template; the ring stays empty");
        return;
    }
    const glm::vec3 player = playerPosition ? playerPosition->position() : glm::vec3(0.0f);
    // Every bar is placed at the same world point while the ring turns under it; the
    // ring's last turn then carries them round to 22 degrees apart.
    for (int i = 0; i < AudioManager::kBandCount; ++i) {
        object().setEulerAngles({0.0f, -kStepDegrees * static_cast<float>(i), 0.0f});
        engine::Object& bar = engine().instantiate(*cube, {player.x, 0.0f, player.z + 1.0f},
                                                   glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &object());
        if (auto* param = bar.get<ParamCube>()) param->band = i;
    }
}

void AudioVis::physicsStep() {
    if (!playerPosition) return;
    const glm::vec3 player = playerPosition->position();
    object().setPosition({player.x, object().position().y, player.z});
}

}  // namespace game
