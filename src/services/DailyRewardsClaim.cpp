// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/DailyRewardsClaim.h"

#include "music/AudioManager.h"
#include "platform/DailyRewards.h"
#include "progress/DataManager.h"

namespace game {

// Ties the reward calendar to the player's gems in two steps: the subscription records a claimed
// day's amount as owed, and the payer pays what is owed. Both callbacks check their Ref before
// using the component, and the payer reports success when there is no DataManager to pay into. A
// non-zero subscription_ marks the link as made, so a repeated start adds no second one.
void DailyRewardsClaim::start() {
    engine::DailyRewards* c = calendar.get();
    if (!c || subscription_ != 0) return;
    engine::Ref<DailyRewardsClaim> self(this);
    subscription_ = c->subscribe([self](int day) {
        if (DailyRewardsClaim* claim = self.get()) claim->OnClaimPrizeDailyRewards(day);
    });
    c->payer = [self](int) {
        DataManager* data = self ? DataManager::instance.get() : nullptr;
        return !data || data->PayOwed();
    };
}

void DailyRewardsClaim::onDestroy() {
    if (engine::DailyRewards* c = calendar.get()) {
        c->unsubscribe(subscription_);
        // A component that never subscribed did not set the payer, so it leaves the calendar's
        // payer alone.
        if (subscription_ != 0) c->payer = nullptr;
    }
    subscription_ = 0;
}

void DailyRewardsClaim::OnClaimPrizeDailyRewards(int day) {
    engine::DailyRewards* c = calendar.get();
    if (!c) return;
    if (DataManager* data = DataManager::instance.get()) data->OweGems(c->GetReward(day).reward);
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect("Store Open");
}

}  // namespace game
