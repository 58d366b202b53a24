// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace game {

// A spinning arc that grows to 0.3 of a turn and shrinks back to almost nothing. The fill
// steps are per frame, not per second, so the pulse follows the frame rate while the spin
// keeps its speed.
class Loading : public engine::Behaviour {
    ENGINE_COMPONENT(Loading)
public:
    engine::Ref<engine::RectTransform> rectComponent;
    engine::Ref<engine::UiImage> imageComp;
    bool up = false;
    // Degrees per second.
    float rotateSpeed = 200.0f;
    // Fill per frame.
    float openSpeed = 0.005f;
    float closeSpeed = 0.01f;

    void awake() override;
    void frameStep() override;
};

}  // namespace game
