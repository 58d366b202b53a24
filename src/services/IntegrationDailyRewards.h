// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class DailyRewards;
}

namespace game {

// Keeps the running total of every claimed daily reward in the stored settings, while
// enabled.
class IntegrationDailyRewards : public engine::Behaviour {
    ENGINE_COMPONENT(IntegrationDailyRewards)
public:
    static constexpr const char* kTotalKey = "MY_REWARD_KEY";

    engine::Ref<engine::DailyRewards> calendar;

    void onEnable() override;
    void onDisable() override;

    // Logs the reward's unit and amount and adds the amount to the stored total, which the
    // calendar saves with the claim.
    void OnClaimPrizeDailyRewards(int day);

private:
    int subscription_ = 0;
};

}  // namespace game
