// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/NotificationsManager.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "platform/NotificationService.h"

namespace game {

namespace {

// Keeps pushing a reminder ahead of the player: launch clears what is pending and registers the
// channel, and each focus change cancels again and schedules a new reminder for 24 hours later.
// Only the component that holds the instance does this.
constexpr std::chrono::hours kComebackAfter{24};

}  // namespace

void NotificationsManager::awake() {
    if (instance) return;
    instance = this;
    // A launch is play: whatever reminder was pending goes.
    engine::NotificationService::of(engine()).cancelAll();
    CreateChannel();
}

void NotificationsManager::onFocusChanged(bool) {
    if (instance.get() != this) return;
    // Cancelling comes before the enabled check, so switching reminders off also drops the one
    // already pending.
    engine::NotificationService::of(engine()).cancelAll();
    SendComebackNotification();
}

void NotificationsManager::CreateChannel() {
    engine::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Play Reminder";
    channel.description = "Reminds the player to comeback and play!";
    channel.importance = 3;
    engine::NotificationService::of(engine()).registerChannel(channel);
}

void NotificationsManager::SendComebackNotification() {
    if (settings().getInt(kEnabledSetting, 1) == 0 || texts.empty()) return;
    engine::Notification n;
    n.title = kTitle;
    // The four default texts give the bounds 0 and 3; the empty check above keeps the upper bound
    // from becoming -1.
    n.text = texts[static_cast<std::size_t>(random().range(0, static_cast<int>(texts.size()) - 1))];
    n.largeIcon = kLargeIcon;
    n.fireTime = std::chrono::system_clock::now() + kComebackAfter;
    engine::NotificationService::of(engine()).schedule(n, kChannelId);
}

}  // namespace game
