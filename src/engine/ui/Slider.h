// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/Animatable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A value between a minimum and a maximum, shown by a fill and a handle and set by
// dragging across the slider's rectangle, left to right.
class Slider : public Selectable, public Animatable {
    ENGINE_COMPONENT(Slider)
public:
    // A slider keeps its size while dragged so the value stays under the finger.
    Slider() { setPressedScale(1.0f); }
    Slider(const Slider&) = default;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool on);

    float value() const { return value_; }
    // Clamps (and rounds, with whole numbers); value-changed handlers run when it changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    // Stretched from the left to the value.
    void setFillRect(Ref<RectTransform> fill) {
        fill_ = std::move(fill);
        refreshVisuals();
    }
    // Placed at the value.
    void setHandleRect(Ref<RectTransform> handle) {
        handle_ = std::move(handle);
        refreshVisuals();
    }

    UiEvent<float>& onValueChanged() { return onValueChanged_; }

    void pointerDown(const UiNode& node, glm::vec2 position) override;
    void pointerDrag(const UiNode& node, glm::vec2 position) override;
    bool passesDragToScroll() const override { return false; }
    // A twentieth of the range (one, with whole numbers) per step.
    bool step(int direction) override;
    // "value" or "normalizedValue".
    bool setAnimatedValue(std::string_view property, float value) override;

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void dragTo(const UiNode& node, glm::vec2 position);
    void refreshVisuals();

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool whole_ = false;
    Ref<RectTransform> fill_;
    Ref<RectTransform> handle_;
    UiEvent<float> onValueChanged_;
};

}  // namespace engine
