#include "services/AdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "progress/DataManager.h"

namespace game {

using ShowResult = engine::AdService::ShowResult;

void AdManager::start() {
    if (instance) return;
    instance = this;
    engine::AdService::of(engine()).initialize(gameId, ServicesConfig::adTestMode);
}

void AdManager::FinishGame(int score) {
    gamesCounter += 1;
    if (score >= kHighScore || gamesCounter == kRunsPerAd) {
        startRoutine(ShowRegularAd());
        gamesCounter = 0;
    }
}

engine::Routine AdManager::ShowRegularAd() {
    // Runs on the manager itself, so the manager outlives every step.
    engine::AdService& ads = engine::AdService::of(engine());
    while (!ads.isReady(videoPlaceholder)) co_await engine::wait(kPollInterval);
    ads.show(videoPlaceholder, {});
}

engine::Routine AdManager::ShowRewarededAd(RewardType targetReward) {
    // Runs on the run's object, which may outlive the manager: every step checks it.
    engine::Ref<AdManager> self(this);
    if (rewardedWaiting_) {
        engine::Log::info("ads: a rewarded ad is already on its way");
        co_return;
    }
    // Cleared however the sequence ends, also when its object goes away mid-wait.
    struct Waiting {
        engine::Ref<AdManager> manager;
        ~Waiting() {
            if (auto* m = manager.get()) m->rewardedWaiting_ = false;
        }
    } waiting{self};
    rewardedWaiting_ = true;
    engine::Engine& host = engine();
    engine::AdService& ads = engine::AdService::of(host);
    while (self && !ads.isReady(self->rewardedVideoPlaceholder))
        co_await engine::wait(kPollInterval);
    if (!self) co_return;
    self->currentReward = targetReward;
    ads.show(self->rewardedVideoPlaceholder, [self](ShowResult result) {
        if (auto* manager = self.get()) manager->AdFinished(result);
    });
    if (engine::Object* offer = host.find("TripleGemsReward")) offer->setActive(false);
}

void AdManager::AdFinished(ShowResult result) {
    if (result != ShowResult::Finished) {
        engine::Log::info("Ad did not complete");
        return;
    }
    if (currentReward != RewardType::TripleGems) return;
    const RewardHooks& h = rewardHooks;
    int* collected = h.collectedGems ? h.collectedGems() : nullptr;
    DataManager* data = DataManager::instance.get();
    if (!collected || !data) {
        engine::Log::warning("ads: the run or the player record is gone; the reward is not paid");
        return;
    }
    if (h.playStoreOpenSound) h.playStoreOpenSound();
    // The run's gems were added to the balance one by one already; two more times triples them.
    int& gems = data->playerData.Gems;
    data->playerData.addGems(2 * std::int64_t{*collected});
    data->Save();
    if (h.setGemsText) h.setGemsText(std::to_string(gems));
    *collected *= 3;
}

}  // namespace game
