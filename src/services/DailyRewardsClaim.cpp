#include "services/DailyRewardsClaim.h"

#include "music/AudioManager.h"
#include "platform/DailyRewards.h"
#include "progress/DataManager.h"

namespace game {

void DailyRewardsClaim::start() {
    engine::DailyRewards* c = calendar.get();
    if (!c || subscription_ != 0) return;
    engine::Ref<DailyRewardsClaim> self(this);
    subscription_ = c->subscribe([self](int day) {
        if (DailyRewardsClaim* claim = self.get()) claim->OnClaimPrizeDailyRewards(day);
    });
}

void DailyRewardsClaim::onDestroy() {
    if (engine::DailyRewards* c = calendar.get()) c->unsubscribe(subscription_);
    subscription_ = 0;
}

void DailyRewardsClaim::OnClaimPrizeDailyRewards(int day) {
    engine::DailyRewards* c = calendar.get();
    if (!c) return;
    if (DataManager* data = DataManager::instance.get()) {
        data->playerData.addGems(c->GetReward(day).reward);
        data->Save();
    }
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect("Store Open");
}

}  // namespace game
