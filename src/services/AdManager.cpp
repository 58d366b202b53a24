// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "progress/DailyChallenge.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"

namespace game {

using ShowResult = engine::AdService::ShowResult;

// Decides when a regular ad appears between runs, and pays the player for a rewarded ad watched to
// its end. A finished run is counted and may make an ad due; showing the result then starts it,
// unless a rewarded ad is waiting or was shown for this run. Call FinishGame before ResultShown
// for each run, since it both sets the due flag and forgets the previous run's rewarded ad. Both
// kinds of ad wait in a routine until the service is ready. The first manager started becomes the
// shared instance; a later one leaves the service alone.
void AdManager::start() {
    if (instance) return;
    instance = this;
    engine::AdService::of(engine()).initialize(gameId, ServicesConfig::adTestMode);
}

void AdManager::FinishGame(int score) {
    rewardedThisRun_ = false;
    gamesCounter += 1;
    // A high score also restarts the count, so the next ad by count is a full kRunsPerAd runs
    // away. An ad still due from earlier is not doubled: the flag holds just one.
    if (score >= kHighScore || gamesCounter == kRunsPerAd) {
        regularAdDue_ = true;
        gamesCounter = 0;
    }
}

void AdManager::ResultShown() {
    // A player who has just asked for the rewarded ad is not shown a second one after it;
    // the due ad waits for a later result.
    if (!regularAdDue_ || rewardedWaiting_ || rewardedThisRun_) return;
    // Lowered before the routine starts, so another result shown while the ad is still loading
    // does not start a second one.
    regularAdDue_ = false;
    startRoutine(ShowRegularAd());
}

engine::Routine AdManager::ShowRegularAd() {
    // Runs on the manager itself, so the manager outlives every step.
    engine::AdService& ads = engine::AdService::of(engine());
    while (!ads.isReady(videoPlaceholder)) co_await engine::wait(kPollInterval);
    // Chosen before the count goes up, so the offer depends on the ads shown before this one.
    ads.setHouseOffer(houseOffer());
    ++regularAds_;
    ads.show(videoPlaceholder, {});
}

engine::AdService::HouseOffer AdManager::houseOffer() const {
    struct Upgrade {
        bool PlayerData::*owned;
        const char* name;
    };
    static constexpr Upgrade kUpgrades[] = {{&PlayerData::InitialShield, "Initial Shield"},
                                            {&PlayerData::DoubleShield, "Double Shield"},
                                            {&PlayerData::BoostDuration, "Boost Duration"},
                                            {&PlayerData::PowerupCollection, "Powerup Collection"},
                                            {&PlayerData::BoostingCombo, "Boosting Combo"},
                                            {&PlayerData::GemsMultiplier, "Gems Multiplier"},
                                            {&PlayerData::ComboProtector, "Combo Protector"},
                                            {&PlayerData::Cannon, "Cannon"}};
    // The offers take turns: counts 0, 1, 2 give the daily challenge, an upgrade, the daily
    // rewards, and 3 starts over. A turn with nothing to offer (no challenge today, every upgrade
    // owned, no player record) falls through to the daily rewards.
    const int turn = regularAds_ % 3;
    const DataManager* data = DataManager::instance.get();
    if (turn == 1 && data) {
        // Table order is priority: the first upgrade not owned is named, and stays the one named
        // until it is bought.
        for (const Upgrade& u : kUpgrades)
            if (!(data->playerData.*u.owned))
                return {"UPGRADE: " + std::string(u.name),
                        "You do not own it yet. Get it with your gems: press SHOP after a run "
                        "or on the menu."};
    }
    const LevelManager* levels = LevelManager::instance.get();
    const int levelCount = levels ? static_cast<int>(levels->levels.size()) : 0;
    const auto today =
        turn == 0 ? DailyChallenge::forDate(DailyChallenge::todayUtc(), levelCount) : std::nullopt;
    if (today)
        return {"TODAY'S CHALLENGE",
                "Level " + std::to_string(today->level) +
                    " on the day's track. Press DAILY CHALLENGE on the menu and set the day's "
                    "best."};
    return {"DAILY REWARDS",
            "A gift of gems waits every day: press REWARDS on the menu and keep your streak "
            "going."};
}

engine::Routine AdManager::ShowRewarededAd(RewardType targetReward) {
    // Runs on the run's object, which may outlive the manager: every step checks it.
    engine::Ref<AdManager> self(this);
    // Must come before the guard below is created: its destructor would otherwise clear the flag
    // that belongs to the request already waiting.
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
    // Fetched before the first wait, because engine() goes through `this`, which may be gone when
    // the routine resumes.
    engine::Engine& host = engine();
    engine::AdService& ads = engine::AdService::of(host);
    while (self && !ads.isReady(self->rewardedVideoPlaceholder))
        co_await engine::wait(kPollInterval);
    if (!self) co_return;
    // Set before show(), since AdFinished reads it to decide what to pay. The mark below takes
    // over from the waiting flag, which drops when this routine ends, and keeps the regular ad
    // away for the rest of the run.
    self->currentReward = targetReward;
    self->rewardedThisRun_ = true;
    ads.show(self->rewardedVideoPlaceholder, [self](ShowResult result) {
        if (auto* manager = self.get()) manager->AdFinished(result);
    });
    // Hidden once the ad is requested, whatever its result, so the offer is not left open for a
    // second press.
    if (engine::Object* offer = host.find("TripleGemsReward")) offer->setActive(false);
}

void AdManager::AdFinished(ShowResult result) {
    if (result != ShowResult::Finished) {
        engine::Log::info("Ad did not complete");
        return;
    }
    if (currentReward != RewardType::TripleGems) return;
    const RewardHooks& h = rewardHooks;
    // The hooks are optional, and the run may have ended while the ad played, so the counter can
    // be null here.
    int* collected = h.collectedGems ? h.collectedGems() : nullptr;
    DataManager* data = DataManager::instance.get();
    if (!collected || !data) {
        engine::Log::warning("ads: the run or the player record is gone; the reward is not paid");
        return;
    }
    if (h.playStoreOpenSound) h.playStoreOpenSound();
    // The run's gems were added to the balance one by one already; two more times triples them.
    int& gems = data->playerData.Gems;
    // With 50 gems collected, 50 are in the balance already; adding 100 makes 150, and the run's
    // counter is tripled to match below. The product is taken in 64 bits so that doubling a large
    // count cannot overflow an int.
    data->playerData.addGems(2 * std::int64_t{*collected});
    data->Save();
    // `gems` is a reference into the record, so this shows the balance after the payment.
    if (h.setGemsText) h.setGemsText(std::to_string(gems));
    *collected *= 3;
}

}  // namespace game
