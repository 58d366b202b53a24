// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace game {

// Turns its interface rectangle clockwise at a steady speed (a spinner).
class SimpleLoading : public engine::Behaviour {
    ENGINE_COMPONENT(SimpleLoading)
public:
    engine::Ref<engine::RectTransform> rectComponent;
    engine::Ref<engine::UiImage> imageComp;
    // Degrees per second.
    float rotateSpeed = 200.0f;

    void awake() override;
    void frameStep() override;
};

}  // namespace game
