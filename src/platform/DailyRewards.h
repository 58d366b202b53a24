// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Object;

// The daily-rewards calendar: one reward a day, days numbered from 1, the streak restarting
// after a missed day. Its state is two stored settings: the time of the last claim and the
// number of the day claimed then.
class DailyRewards : public Behaviour {
    ENGINE_COMPONENT(DailyRewards)
public:
    using Clock = std::chrono::system_clock;
    using ClaimHandler = std::function<void(int day)>;
    // Pays a claim once it is stored; false when it could not.
    using Payer = std::function<bool(int day)>;

    struct Reward {
        std::string unit;
        std::int32_t reward = 0;
        Sprite sprite;
        // The picture's tint (a white shape takes the currency's colour).
        glm::vec4 color{1.0f};
    };

    static constexpr const char* kLastRewardTime = "LastRewardTime";
    static constexpr const char* kLastReward = "LastReward";
    static constexpr std::chrono::hours kPeriod{24};

    std::vector<Reward> rewards;
    // Shown while a reward waits to be claimed (a badge on the button that opens the screen).
    Ref<Object> claimableBadge;
    // Pays each stored claim; a claim it cannot pay is taken back.
    Payer payer;
    // The wall clock the schedule reads.
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

    // The claimable day, 0 while nothing is.
    int availableReward = 0;
    // The day claimed last, 0 before the first claim or after a missed day.
    int lastReward = 0;

    void awake() override;
    void frameStep() override;

    // Reads the stored state and works out what is claimable now.
    void CheckRewards();
    // Claims the claimable day: raises the claim event, in which handlers set what the claim
    // changes in the stored settings, stores the claim with those changes in one write, then
    // has the payer pay it.
    void ClaimPrize();
    // The reward of `day` (from 1); an empty one for a day the calendar does not hold.
    const Reward& GetReward(int day) const;
    // Time left until the next reward; zero while one is claimable.
    Clock::duration timeLeft() const;
    // The day claimed since this calendar woke, 0 before.
    int claimedDay() const { return claimedDay_; }

    // The claim event; the id unsubscribes. Handlers leave saving the settings to the
    // calendar.
    int subscribe(ClaimHandler handler);
    void unsubscribe(int id);

private:
    // The last claim's time, or nothing (logged) when there is none to count from.
    std::optional<Clock::time_point> storedClaimTime();

    std::vector<std::pair<int, ClaimHandler>> handlers_;
    int nextHandler_ = 1;
    int claimedDay_ = 0;
    std::optional<Clock::time_point> nextRewardAt_;
    // A bad stored value is logged once, not every time the schedule is worked out.
    std::string loggedValue_;
};

}  // namespace engine
