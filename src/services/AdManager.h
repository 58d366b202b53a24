// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "platform/AdService.h"
#include "services/ServicesConfig.h"

namespace game {

// Video ads: a regular ad after every third finished run or a run of 1500 points, and a
// rewarded ad that triples the gems of a run.
class AdManager : public engine::Behaviour {
    ENGINE_COMPONENT(AdManager)
public:
    enum class RewardType : std::int32_t { TripleGems = 0, Revive = 1 };

    // A run of at least this score brings a regular ad at once.
    static constexpr int kHighScore = 1500;
    // Finished runs per regular ad.
    static constexpr int kRunsPerAd = 3;
    // Game seconds between looks for a ready ad.
    static constexpr double kPollInterval = 0.25;

    // What a triple-gems reward touches in the run that offered it; the run fills it in.
    struct RewardHooks {
        // Plays the purchase sound ("Store Open").
        std::function<void()> playStoreOpenSound;
        // The gems collected in the run; nullptr once the run is gone.
        std::function<int*()> collectedGems;
        // Shows the gem balance on the car's gem counter.
        std::function<void(const std::string&)> setGemsText;
    };

    // The one active manager.
    inline static engine::Ref<AdManager> instance;

    std::string gameId{ServicesConfig::adGameId};
    std::string videoPlaceholder = "video";
    std::string rewardedVideoPlaceholder = "rewardedVideo";
    int gamesCounter = 0;
    RewardType currentReward = RewardType::TripleGems;
    RewardHooks rewardHooks;

    void start() override;

    // Counts a finished run of `score` points; a regular ad that falls due waits for
    // ResultShown, so it never covers the crash or the run's result.
    void FinishGame(int score);
    // The run's result screen has shown the run (counted up, buttons shown): a regular ad
    // that is due may come now.
    void ResultShown();
    bool regularAdDue() const { return regularAdDue_; }
    // What the next house ad offers: today's challenge, an upgrade the player does not own
    // yet or the rewards calendar, in turn.
    engine::AdService::HouseOffer houseOffer() const;
    // Waits for a regular ad and shows it.
    engine::Routine ShowRegularAd();
    // Waits for a rewarded ad, shows it and hides the offer; runs on the caller's object.
    engine::Routine ShowRewarededAd(RewardType targetReward);
    // Pays the reward of a rewarded ad watched to the end into the saved record.
    void AdFinished(engine::AdService::ShowResult result);

private:
    // A rewarded ad is being waited for: a second press on the offer must not bring a
    // second ad, which would pay the same run's gems again.
    bool rewardedWaiting_ = false;
    bool regularAdDue_ = false;
    // A rewarded ad has been shown since the last finished run.
    bool rewardedThisRun_ = false;
    // Regular ads shown by this manager; picks the house offer's turn.
    int regularAds_ = 0;
};

}  // namespace game
