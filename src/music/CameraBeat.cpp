// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/CameraBeat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "frontend/SettingsMenu.h"
#include "music/AudioManager.h"

namespace game {

namespace {
// A running pulse is only overridden by one at least this much wider than the camera now.
constexpr float kOverrideDegrees = 10.0f;
constexpr float kArrivedDegrees = 0.1f;
}  // namespace

void CameraBeat::awake() {
    camera = object().get<engine::Camera>();
    if (camera) {
        originalFieldOfView = targetFieldOfView = camera->fieldOfView;
    } else {
        engine::Log::warning("CameraBeat on '", object().name(), "': no camera to pulse");
    }
    if (AudioManager* audio = AudioManager::instance.get()) audio->cameraBeat = this;
}

void CameraBeat::Beat(float additionalView) {
    engine::Camera* cam = camera.get();
    // With reduced motion nothing new starts; a pulse under way still eases back.
    if (!cam || SettingsMenu::reducedMotion(settings())) return;
    const float candidate = originalFieldOfView + 3.0f * additionalView;
    if (cam->fieldOfView == originalFieldOfView ||
        candidate - cam->fieldOfView >= kOverrideDegrees) {
        targetFieldOfView = candidate;
    }
}

void CameraBeat::frameStep() {
    engine::Camera* cam = camera.get();
    if (!cam) return;
    if (std::fabs(cam->fieldOfView - targetFieldOfView) > kArrivedDegrees) {
        // Real time: the pulse keeps its pace in slow motion, boosts and the pause menu.
        const float rate =
            targetFieldOfView == originalFieldOfView ? animationSpeed / 2.0f : animationSpeed;
        const float t = std::min(time().unscaledDeltaTime * rate, 1.0f);
        cam->fieldOfView += (targetFieldOfView - cam->fieldOfView) * t;
    } else {
        cam->fieldOfView = targetFieldOfView;
        if (targetFieldOfView != originalFieldOfView) targetFieldOfView = originalFieldOfView;
    }
}

}  // namespace game
