// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace game {

// The scale the 3D scene is drawn at, as the settings panel shows it: chosen from the frame
// times, or fixed by the stored "RenderScale".
class RenderScaleReadout : public engine::Behaviour {
    ENGINE_COMPONENT(RenderScaleReadout)
public:
    engine::Ref<engine::TextLabel> label;

    // "SCALE 85%" while the frame times choose it, "FIXED 85%" when the stored setting does.
    static std::string text(float scale, bool fixed);

    void frameStep() override;
};

}  // namespace game
