// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/loadingcolorful.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace game {

// Empties the picture on waking, then adds to its fill each frame in proportion to the frame's
// time, so the pace does not hang on the frame rate.
void loadingcolorful::awake() {
    rectComponent = object().get<engine::RectTransform>();
    imageComp = object().get<engine::UiImage>();
    if (engine::UiImage* image = imageComp.get()) image->setFillAmount(0.0f);
}

void loadingcolorful::frameStep() {
    engine::UiImage* image = imageComp.get();
    if (!image) return;
    // The reset takes a frame of its own, in which nothing is added.
    if (image->fillAmount() == 1.0f)
        image->setFillAmount(0.0f);
    else
        image->setFillAmount(image->fillAmount() + time().deltaTime * speed);
}

}  // namespace game
