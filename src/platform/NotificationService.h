// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

namespace engine {

class Engine;

// A channel the app's notifications are posted on, as the player sees it in the system's
// notification settings.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    // The platform's scale; 3 is its default importance.
    int importance = 3;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    // 0: private on the lock screen.
    int lockScreenVisibility = 0;
};

// One notification scheduled for later.
struct Notification {
    std::string title;
    std::string text;
    // The name of one of the app's icon resources.
    std::string largeIcon;
    std::chrono::system_clock::time_point fireTime;
};

// The system's local notifications: channels, and notifications scheduled on them.
class NotificationService {
public:
    virtual ~NotificationService() = default;

    virtual void registerChannel(const NotificationChannel& channel) = 0;
    // Cancels every notification of the app that has not fired yet.
    virtual void cancelAll() = 0;
    // Failures are logged, never reported back: the caller schedules again later anyway.
    virtual void schedule(const Notification& notification, const std::string& channelId) = 0;

    // The engine's notifications: one installed before, or else the data-folder keeper.
    static NotificationService& of(Engine& engine);
};

}  // namespace engine
