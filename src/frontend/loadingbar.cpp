// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/loadingbar.h"

#include "engine/core/Object.h"

namespace game {

// Sets the object's picture to half full once, on waking; without a picture it does nothing.
void loadingbar::awake() {
    imageComp = object().get<engine::UiImage>();
    if (engine::UiImage* image = imageComp.get()) image->setFillAmount(0.5f);
}

}  // namespace game
