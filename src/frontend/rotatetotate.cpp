// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/rotatetotate.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace game {

// Looks up the rectangle once, on waking, then turns it about its z axis each frame by rotateSpeed
// degrees per second of frame time.
void rotatetotate::awake() {
    rectComponent = object().get<engine::RectTransform>();
    imageComp = object().get<engine::UiImage>();
}

void rotatetotate::frameStep() {
    if (engine::RectTransform* rect = rectComponent.get())
        rect->object().rotate({0.0f, 0.0f, rotateSpeed * time().deltaTime});
}

}  // namespace game
