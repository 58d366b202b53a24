#include "music/CameraBeat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "music/AudioManager.h"

namespace game {

namespace {
// A running pulse is only overridden by one at least this much wider than the camera now.
constexpr float kOverrideDegrees = 10.0f;
constexpr float kArrivedDegrees = 0.1f;
}  // namespace

void CameraBeat::awake() {
    originalFieldOfView = targetFieldOfView = fieldOfView;
    if (AudioManager* audio = AudioManager::instance.get()) audio->cameraBeat = this;
}

void CameraBeat::Beat(float additionalView) {
    const float candidate = originalFieldOfView + 3.0f * additionalView;
    if (fieldOfView == originalFieldOfView || candidate - fieldOfView >= kOverrideDegrees) {
        targetFieldOfView = candidate;
    }
}

void CameraBeat::frameStep() {
    if (std::fabs(fieldOfView - targetFieldOfView) > kArrivedDegrees) {
        // Real time: the pulse keeps its pace in slow motion, boosts and the pause menu.
        const float rate =
            targetFieldOfView == originalFieldOfView ? animationSpeed / 2.0f : animationSpeed;
        const float t = std::min(time().unscaledDeltaTime * rate, 1.0f);
        fieldOfView += (targetFieldOfView - fieldOfView) * t;
    } else {
        fieldOfView = targetFieldOfView;
        if (targetFieldOfView != originalFieldOfView) targetFieldOfView = originalFieldOfView;
    }
}

}  // namespace game
