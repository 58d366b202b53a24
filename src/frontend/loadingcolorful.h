// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace game {

// Fills its picture from empty to full over and over, `speed` fills per second.
class loadingcolorful : public engine::Behaviour {
    ENGINE_COMPONENT(loadingcolorful)
public:
    engine::Ref<engine::RectTransform> rectComponent;
    engine::Ref<engine::UiImage> imageComp;
    float speed = 0.0f;

    void awake() override;
    void frameStep() override;
};

}  // namespace game
