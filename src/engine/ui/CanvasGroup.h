// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Component.h"

namespace engine {

// Fades a subtree and switches its controls off as one (panels that fade in and out).
class CanvasGroup final : public Component {
    ENGINE_COMPONENT(CanvasGroup)
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    // Multiplies the alpha of every element below, 0 to 1.
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    // Controls below take presses.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // Elements below stop presses from reaching what lies under them.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
