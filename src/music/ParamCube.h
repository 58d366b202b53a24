// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// One bar of the ring: its height follows one buffered band.
class ParamCube : public engine::Behaviour {
    ENGINE_COMPONENT(ParamCube)

public:
    int band = 0;

    void frameStep() override;
};

}  // namespace game
