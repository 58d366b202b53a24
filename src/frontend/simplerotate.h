// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace game {

// Turns its object clockwise in steps of 72 degrees, `rotateSpeed` steps per second: a
// five-part wheel that ticks round instead of gliding.
class simplerotate : public engine::Behaviour {
    ENGINE_COMPONENT(simplerotate)
public:
    engine::Ref<engine::RectTransform> rectComponent;
    engine::Ref<engine::UiImage> imageComp;
    // Steps per second.
    float rotateSpeed = 200.0f;
    // Steps so far, counting the part of the next one.
    float currentvalue = 0.0f;

    void frameStep() override;
};

}  // namespace game
