// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class DailyRewards;
}

namespace game {

// Pays each claimed daily reward in gems.
class DailyRewardsClaim : public engine::Behaviour {
    ENGINE_COMPONENT(DailyRewardsClaim)
public:
    engine::Ref<engine::DailyRewards> calendar;

    void start() override;
    void onDestroy() override;

    // Owes the day's amount in gems, recorded with the claim, and plays "Store Open"; the
    // calendar then has it paid into the player record, saved at once, so a quit right after
    // the claim keeps the gems and a stop between the two files neither loses nor repeats
    // them.
    void OnClaimPrizeDailyRewards(int day);

private:
    int subscription_ = 0;
};

}  // namespace game
