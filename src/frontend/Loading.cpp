// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/Loading.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace game {

namespace {
constexpr float kOpen = 0.3f;
constexpr float kClosed = 0.02f;
}  // namespace

// Starts in the growing phase, whatever `up` held before.
void Loading::awake() {
    rectComponent = object().get<engine::RectTransform>();
    imageComp = object().get<engine::UiImage>();
    up = true;
}

void Loading::frameStep() {
    if (engine::RectTransform* rect = rectComponent.get())
        rect->object().rotate({0.0f, 0.0f, rotateSpeed * time().deltaTime});
    engine::UiImage* image = imageComp.get();
    if (!image) return;
    const float fill = image->fillAmount();
    // The frame that finds a limit reached only turns the direction; the fill moves again on the
    // next. With the default steps, growing from 0 to 0.3 takes about 60 frames and shrinking back
    // to about 0.02 takes about 28.
    if (up) {
        if (fill < kOpen)
            image->setFillAmount(fill + openSpeed);
        else
            up = false;
    } else {
        if (fill >= kClosed)
            image->setFillAmount(fill - closeSpeed);
        else
            up = true;
    }
}

}  // namespace game
