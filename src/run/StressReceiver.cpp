// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/StressReceiver.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/noise.hpp>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "frontend/SettingsMenu.h"

namespace game {

namespace {
// Smooth gradient noise mapped to [0, 1].
float noise01(float x, float y) {
    return std::clamp(0.5f * (glm::perlin(glm::vec2(x, y)) + 1.0f), 0.0f, 1.0f);
}
}  // namespace

void StressReceiver::InduceStress(float Stress) {
    if (SettingsMenu::reducedMotion(settings())) return;
    _trauma = std::clamp(_trauma + Stress, 0.0f, 1.0f);
}

void StressReceiver::frameStep() {
    // Reduced motion switched on mid-shake: the camera settles at once.
    if (_trauma > 0.0f && SettingsMenu::reducedMotion(settings())) _trauma = 0.0f;
    float shake = std::pow(_trauma, TraumaExponent);
    engine::Object& camera = object();
    if (shake > 0.0f) {
        // Sampling along time at 25 units a second makes a jitter, not jumps, and it stands
        // still while the game clock does.
        float t = static_cast<float>(time().time) * 25.0f;
        glm::vec3 offset;
        for (int k = 0; k < 3; ++k)
            offset[k] = MaximumTranslationShake[k] *
                        (2.0f * noise01(static_cast<float>(k), t) - 1.0f) * shake;
        camera.setLocalPosition(camera.localPosition() + (offset - _lastPosition));
        _lastPosition = offset;
        _trauma = std::clamp(_trauma - time().deltaTime, 0.0f, 1.0f);
    } else if (_lastPosition != glm::vec3(0.0f)) {
        camera.setLocalPosition(camera.localPosition() - _lastPosition);
        _lastPosition = glm::vec3(0.0f);
    }
}

}  // namespace game
