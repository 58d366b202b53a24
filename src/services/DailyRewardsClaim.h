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

    // Adds the day's amount to the gems, saves the player record at once (so a quit right
    // after the claim keeps them) and plays "Store Open".
    void OnClaimPrizeDailyRewards(int day);

private:
    int subscription_ = 0;
};

}  // namespace game
