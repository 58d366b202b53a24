// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiNode.h"

namespace engine {

// Keeps a number within a range and mirrors it in the anchors of the fill and the handle. Pointer
// drags, focus steps and animation all reach set(), which clamps, stores, moves the visuals and
// then notifies. Changing the range or the rounding sends the current value through the same path,
// so handlers may run then too.
void Slider::setRange(float min, float max) {
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    set(value_, true);
}

float Slider::clampValue(float v) const {
    // A NaN would pass through the clamp unchanged, so it becomes the minimum, as do the
    // infinities.
    if (!std::isfinite(v)) v = min_;
    v = std::clamp(v, min_, max_);
    return whole_ ? std::round(v) : v;
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::set(float v, bool notify) {
    float clamped = clampValue(v);
    bool changed = clamped != value_;
    value_ = clamped;
    // Runs even when the value is unchanged, since a new range moves it: 5 is halfway in 0 to 10
    // but a quarter of 0 to 20. Handlers come last and see the finished state.
    refreshVisuals();
    if (changed && notify) onValueChanged_.invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range has no fraction to give; 0 avoids dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::setNormalizedValue(float t) {
    setValue(min_ + std::clamp(t, 0.0f, 1.0f) * (max_ - min_));
}

bool Slider::setAnimatedValue(std::string_view property, float v) {
    if (property == "value") {
        setValue(v);
        return true;
    }
    if (property == "normalizedValue") {
        setNormalizedValue(v);
        return true;
    }
    return false;
}

void Slider::refreshVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fill_.get())
        fill->setAnchors({0.0f, fill->anchorMin().y}, {t, fill->anchorMax().y});
    if (RectTransform* handle = handle_.get())
        handle->setAnchors({t, handle->anchorMin().y}, {t, handle->anchorMax().y});
}

void Slider::pointerDown(const UiNode& node, glm::vec2 position) {
    Selectable::pointerDown(node, position);
    dragTo(node, position);
}

void Slider::pointerDrag(const UiNode& node, glm::vec2 position) {
    if (pressed()) dragTo(node, position);
}

void Slider::dragTo(const UiNode& node, glm::vec2 position) {
    if (!interactable()) return;
    // Measured in the node's own space, the same space localPoint() maps the screen position into.
    const float length = node.max.x - node.min.x;
    if (length <= 0.0f) return;
    const float x = node.localPoint(position).x;
    // A slider squashed to nothing mid-drag has no point under the pointer.
    if (!std::isfinite(x)) return;
    setNormalizedValue((x - node.min.x) / length);
}

bool Slider::step(int direction) {
    // Returning true while disabled still claims the move, so the focus does not go on sideways.
    if (!interactable()) return true;
    const float amount = whole_ ? 1.0f : (max_ - min_) / 20.0f;
    setValue(value_ + static_cast<float>(direction) * amount);
    return true;
}

}  // namespace engine
