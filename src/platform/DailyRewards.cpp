// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DailyRewards.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "platform/IsoTime.h"

namespace engine {

void DailyRewards::awake() {
    CheckRewards();
}

void DailyRewards::frameStep() {
    if (availableReward == 0 && nextRewardAt_ && now() >= *nextRewardAt_) CheckRewards();
}

std::optional<DailyRewards::Clock::time_point> DailyRewards::storedClaimTime() {
    if (!settings().hasKey(kLastRewardTime)) return std::nullopt;
    const std::string text = settings().getString(kLastRewardTime);
    const auto claimed = IsoTime::parse(text);
    if (claimed) return claimed;
    if (loggedValue_ != text)
        Log::warning("daily rewards: the stored ", kLastRewardTime,
                     " is not a time; counted as no claim yet");
    loggedValue_ = text;
    return std::nullopt;
}

void DailyRewards::CheckRewards() {
    const Clock::time_point at = now();
    const auto claimed = storedClaimTime();
    const int days = static_cast<int>(rewards.size());
    nextRewardAt_.reset();
    if (!claimed) {
        lastReward = 0;
        availableReward = 1;
    } else {
        lastReward = settings().getInt(kLastReward, 0);
        // Either way round: a clock turned back less than a day offers nothing yet, and keeps
        // the streak.
        const auto wholeDays = (at > *claimed ? at - *claimed : *claimed - at) / kPeriod;
        if (wholeDays == 0) {
            availableReward = 0;
            nextRewardAt_ = *claimed + kPeriod;
        } else if (wholeDays == 1 && lastReward >= 1 && lastReward < days) {
            availableReward = lastReward + 1;
        } else {
            // A missed day, the last day done, or a day number the calendar does not hold.
            lastReward = 0;
            availableReward = 1;
        }
    }
    if (days == 0) availableReward = 0;
    if (Object* badge = claimableBadge.get()) badge->setActive(availableReward > 0);
}

void DailyRewards::ClaimPrize() {
    if (availableReward == 0) {
        Log::warning("daily rewards: error: nothing to claim yet");
        return;
    }
    const int day = availableReward;
    const Settings before = settings();
    settings().setInt(kLastReward, day);
    settings().setString(kLastRewardTime, IsoTime::local(now()));
    // A handler may unsubscribe while the event runs.
    auto handlers = handlers_;
    for (const auto& h : handlers) h.second(day);
    // The claim and all its handlers recorded are one write: a stop on either side of it
    // leaves the state before the claim or the state after it.
    if (!settings().save()) {
        settings() = before;
        Log::warning("daily rewards: the claim could not be stored; nothing was claimed");
        CheckRewards();
        return;
    }
    claimedDay_ = day;
    if (payer && !payer(day)) {
        // Nothing was paid: the claim is taken back, so it can be made again.
        settings() = before;
        claimedDay_ = 0;
        if (!settings().save())
            Log::warning("daily rewards: the claim stays stored; it is paid at the next start");
    }
    CheckRewards();
}

const DailyRewards::Reward& DailyRewards::GetReward(int day) const {
    static const Reward none;
    if (day < 1 || day > static_cast<int>(rewards.size())) return none;
    return rewards[static_cast<std::size_t>(day - 1)];
}

DailyRewards::Clock::duration DailyRewards::timeLeft() const {
    if (availableReward > 0 || !nextRewardAt_) return Clock::duration::zero();
    const auto left = *nextRewardAt_ - now();
    return left > Clock::duration::zero() ? left : Clock::duration::zero();
}

int DailyRewards::subscribe(ClaimHandler handler) {
    handlers_.emplace_back(nextHandler_, std::move(handler));
    return nextHandler_++;
}

void DailyRewards::unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

}  // namespace engine
