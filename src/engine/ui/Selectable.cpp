// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"

namespace engine {

namespace {
// Seconds for the look to get most of the way to a new state.
constexpr float kFadeTime = 0.08f;
// Spring of the press scale: per second squared and per second; longest step, seconds.
constexpr float kStiffness = 900.0f;
constexpr float kDamping = 30.0f;
constexpr float kSpringStep = 1.0f / 240.0f;
}  // namespace

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = target_.get()) return g;
    return object().get<Graphic>();
}

void Selectable::pointerDown(const UiNode&, glm::vec2) {
    pressed_ = true;
}
void Selectable::pointerDrag(const UiNode&, glm::vec2) {}
void Selectable::pointerUp(const UiNode&, glm::vec2, bool) {
    pressed_ = false;
}
void Selectable::pointerCancel() {
    pressed_ = false;
}

void Selectable::updateVisual(float realDeltaTime) {
    glm::vec4 goal = !interactable_ ? disabledColor_ : pressed_ ? pressedColor_ : normalColor_;
    // The pressed tint shows at once so a tap never feels late; others fade.
    float tintStep = pressed_ ? 1.0f : 1.0f - std::exp(-realDeltaTime / kFadeTime);
    tint_ += (goal - tint_) * tintStep;
    if (Graphic* g = targetGraphic()) g->setStateTint(tint_);

    // The size follows a lightly damped spring: it sinks when held and bounces a touch past
    // its size when let go. Small steps keep the spring stable at any frame time.
    const float goalScale = pressed_ && interactable_ ? pressedScale_ : 1.0f;
    float left = realDeltaTime;
    while (left > 0.0f) {
        const float h = std::min(left, kSpringStep);
        scaleSpeed_ += ((goalScale - visualScale_) * kStiffness - scaleSpeed_ * kDamping) * h;
        visualScale_ += scaleSpeed_ * h;
        left -= h;
    }
}

}  // namespace engine
