// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// One bar of the ring: its height follows one buffered band.
class ParamCube : public engine::Behaviour {
    ENGINE_COMPONENT(ParamCube)

public:
    int band = 0;
    // With reduce flashing the bar grows and shrinks at this rate per second, so the columns
    // of light crossing the picture swell instead of flashing on the beat.
    float calmRate = 3.0f;

    void frameStep() override;

private:
    float calmHeight_ = 0.0f;
};

}  // namespace game
