// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/IntegrationDailyRewards.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/DailyRewards.h"

namespace game {

// Adds claimed rewards to the stored total through a calendar subscription held between enable and
// disable. A non-zero subscription_ means it is already listening, so a repeated enable does not
// count a claim twice. A missing total reads as 0: a first reward of 20 stores 20, and a following
// 30 makes it 50.
void IntegrationDailyRewards::onEnable() {
    engine::DailyRewards* c = calendar.get();
    if (!c || subscription_ != 0) return;
    engine::Ref<IntegrationDailyRewards> self(this);
    subscription_ = c->subscribe([self](int day) {
        if (IntegrationDailyRewards* i = self.get()) i->OnClaimPrizeDailyRewards(day);
    });
}

void IntegrationDailyRewards::onDisable() {
    if (engine::DailyRewards* c = calendar.get()) c->unsubscribe(subscription_);
    // Back to zero, or the next onEnable would return early and claims would go uncounted.
    subscription_ = 0;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    engine::DailyRewards* c = calendar.get();
    if (!c) return;
    const auto& reward = c->GetReward(day);
    engine::Log::info(reward.unit);
    engine::Log::info(reward.reward);
    // Saved by the calendar, in the one write that stores the claim.
    settings().setInt(kTotalKey, settings().getInt(kTotalKey, 0) + reward.reward);
}

}  // namespace game
