// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Starts a random built-in track when its object is created, for scenes that must bring
// their own music.
class TempAudioPlayer : public engine::Behaviour {
    ENGINE_COMPONENT(TempAudioPlayer)

public:
    void awake() override;
};

}  // namespace game
