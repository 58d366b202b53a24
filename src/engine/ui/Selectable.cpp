#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/Object.h"

namespace engine {

namespace {
// Seconds for the look to get most of the way to a new state.
constexpr float kFadeTime = 0.08f;
constexpr float kScaleTime = 0.04f;
}  // namespace

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = target_.get()) return g;
    return object().get<Graphic>();
}

void Selectable::pointerDown(const UiNode&, glm::vec2) { pressed_ = true; }
void Selectable::pointerDrag(const UiNode&, glm::vec2) {}
void Selectable::pointerUp(const UiNode&, glm::vec2, bool) { pressed_ = false; }
void Selectable::pointerCancel() { pressed_ = false; }

void Selectable::updateVisual(float realDeltaTime) {
    glm::vec4 goal = !interactable_ ? disabledColor_ : pressed_ ? pressedColor_ : normalColor_;
    float goalScale = pressed_ && interactable_ ? pressedScale_ : 1.0f;
    // Frame-rate independent easing; the pressed tint shows at once so a tap never feels late.
    float tintStep = pressed_ ? 1.0f : 1.0f - std::exp(-realDeltaTime / kFadeTime);
    float scaleStep = 1.0f - std::exp(-realDeltaTime / kScaleTime);
    tint_ += (goal - tint_) * tintStep;
    visualScale_ += (goalScale - visualScale_) * scaleStep;
    if (Graphic* g = targetGraphic()) g->setStateTint(tint_);
}

}  // namespace engine
