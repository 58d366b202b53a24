// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"

namespace game {

// A filling picture with its percentage in `text` and a word for the stage in
// `textNormal`; once full it starts again from "0%".
class loadingtext : public engine::Behaviour {
    ENGINE_COMPONENT(loadingtext)
public:
    engine::Ref<engine::RectTransform> rectComponent;
    engine::Ref<engine::UiImage> imageComp;
    // Fills per second.
    float speed = 200.0f;
    engine::Ref<engine::TextLabel> text;
    engine::Ref<engine::TextLabel> textNormal;

    void awake() override;
    void frameStep() override;
};

}  // namespace game
