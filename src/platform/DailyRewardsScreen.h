// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/DailyRewards.h"

namespace engine {

class Object;
class TextLabel;
class UiImage;
class UiSystem;

// The calendar's own screen: every day with its reward, the claimable one lit, the days of
// the streak marked, the claim button, and what the player got or how long to wait.
class DailyRewardsScreen : public Behaviour {
    ENGINE_COMPONENT(DailyRewardsScreen)
public:
    // The screen's object name, and the path of its close button under it.
    static constexpr const char* kName = "DailyRewards";
    static constexpr const char* kCloseButton = "Panel/Close";

    Ref<DailyRewards> calendar;

    // Builds the screen, closed, as a child of `canvas`.
    static DailyRewardsScreen& build(Object& canvas, DailyRewards& calendar, UiSystem& ui);

    // "Come back in 05:04:03 for your next reward".
    static std::string countdownText(DailyRewards::Clock::duration left);
    // "You got 500 gems!", or "You got gems!" for an amount below 1.
    static std::string resultText(const DailyRewards::Reward& reward);

    void onEnable() override;
    void frameStep() override;

private:
    struct Day {
        Ref<UiImage> plate;
        Ref<Object> mark;
    };

    static Object& buildDay(Object& panel, const DailyRewards::Reward& reward, int day,
                            UiSystem& ui, Day& out);
    void refresh();

    std::vector<Day> days_;
    Ref<TextLabel> message_;
    Ref<TextLabel> result_;
    Ref<Object> claimButton_;
};

}  // namespace engine
