// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace game {

// A small frame-rate figure in a corner of every screen while the stored "Show FPS"
// switch is on, for a player who wants to tell how their machine keeps up. One exists,
// kept across scenes.
class FpsReadout : public engine::Behaviour {
    ENGINE_COMPONENT(FpsReadout)
public:
    static engine::Ref<FpsReadout> instance;
    engine::Ref<engine::TextLabel> label;
    // Real seconds over which a figure is averaged before it is shown.
    float interval = 0.5f;

    void awake() override;
    void frameStep() override;

private:
    float elapsed_ = 0.0f;
    int frames_ = 0;
};

}  // namespace game
