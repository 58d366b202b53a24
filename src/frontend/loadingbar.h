// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiImage.h"

namespace game {

// Shows its picture half filled.
class loadingbar : public engine::Behaviour {
    ENGINE_COMPONENT(loadingbar)
public:
    engine::Ref<engine::UiImage> imageComp;

    void awake() override;
};

}  // namespace game
