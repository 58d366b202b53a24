// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/ParamCube.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "music/AudioManager.h"

namespace game {

namespace {
constexpr float kMaxHeight = 40.0f;
}

void ParamCube::frameStep() {
    const AudioManager* audio = AudioManager::instance.get();
    if (!audio || band < 0 || band >= static_cast<int>(audio->bandsBuffer.size())) return;
    glm::vec3 scale = object().localScale();
    // No lower bound: a buffer that dips below zero flips the bar for a frame.
    scale.y = std::min(2.0f * audio->bandsBuffer[static_cast<std::size_t>(band)], kMaxHeight);
    object().setLocalScale(scale);
}

}  // namespace game
