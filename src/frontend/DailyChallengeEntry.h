// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace game {

// The menu's way into the day's challenge. The menu is outside the challenge: opening it
// ends any challenge that was being played.
class DailyChallengeEntry : public engine::Behaviour {
    ENGINE_COMPONENT(DailyChallengeEntry)
public:
    DailyChallengeEntry();

    void awake() override;
    // Starts today's challenge (UTC) in the game scene.
    void StartDailyChallenge();

private:
    engine::Routine enterGame();
};

}  // namespace game
