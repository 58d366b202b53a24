// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Keeps one comeback reminder scheduled a day after the app last gained or lost focus, so
// it shows only after a day without play.
class NotificationsManager : public engine::Behaviour {
    ENGINE_COMPONENT(NotificationsManager)
public:
    static constexpr const char* kChannelId = "RuveltaReminder";
    static constexpr const char* kTitle = "Ruvelta is waiting for you!";
    static constexpr const char* kLargeIcon = "large_icon";
    // Stored setting (int, default 1): 0 schedules nothing.
    static constexpr const char* kEnabledSetting = "Notifications";

    // The one active manager.
    inline static engine::Ref<NotificationsManager> instance;

    // The reminder's bodies, one drawn at random each time.
    std::vector<std::string> texts = {
        "Gave up already!?",
        "Come on! It's not that hard!",
        "Maybe luck is on your side today?",
        "Don't forget to claim your daily rewards!",
    };

    void awake() override;
    void onFocusChanged(bool focused) override;

    void CreateChannel();
    // Schedules the reminder 24 hours from now, unless the player switched reminders off.
    void SendComebackNotification();
};

}  // namespace game
