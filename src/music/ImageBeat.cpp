// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/ImageBeat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "frontend/SettingsMenu.h"
#include "music/AudioManager.h"

namespace game {

void ImageBeat::awake() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->imageBeat = this;
    originalScale = targetScale = object().localScale().x;
    atOrigin = true;
}

void ImageBeat::Beat(float requestedScale) {
    // With reduced motion nothing new starts; a pulse under way still shrinks back.
    if (SettingsMenu::reducedMotion(settings())) return;
    if (!atOrigin && requestedScale - object().localScale().x < MAX_SCALE / 6.0f) return;
    targetScale = std::min(MAX_SCALE, requestedScale);
    atOrigin = false;
}

void ImageBeat::frameStep() {
    if (atOrigin) return;
    const glm::vec3 scale = object().localScale();
    const bool returning = targetScale == originalScale;
    if (returning && std::fabs(scale.x - originalScale) < 0.1f) {
        atOrigin = true;
        return;
    }
    // Per frame on purpose: the pulse is quicker at higher frame rates.
    const float t = std::clamp(returning ? animationSpeed / 2.0f : animationSpeed, 0.0f, 1.0f);
    const float s = scale.x + (targetScale - scale.x) * t;
    object().setLocalScale({s, s, scale.z});
    if (std::fabs(s - targetScale) < 0.1f) targetScale = originalScale;
}

}  // namespace game
