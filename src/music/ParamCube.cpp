// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/ParamCube.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "frontend/SettingsMenu.h"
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
    const float height =
        std::min(2.0f * audio->bandsBuffer[static_cast<std::size_t>(band)], kMaxHeight);
    if (SettingsMenu::reduceFlashing(settings())) {
        calmHeight_ += (height - calmHeight_) * std::min(time().unscaledDeltaTime * calmRate, 1.0f);
        scale.y = calmHeight_;
    } else {
        calmHeight_ = scale.y = height;
    }
    object().setLocalScale(scale);
}

}  // namespace game
