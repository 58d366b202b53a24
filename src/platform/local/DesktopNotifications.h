#pragma once

#include <chrono>
#include <string>

#include "engine/core/EngineService.h"
#include "platform/NotificationService.h"
#include "platform/local/CommandQueue.h"

namespace engine {

// Notifications on a Linux desktop: each one is a transient timer of the user's service
// manager that shows a desktop notification over the session bus when it fires, so it
// appears even when the game is closed. Only the game's own fixed texts and numbers reach
// the command lines.
class DesktopNotifications : public EngineService, public NotificationService {
public:
    using Command = CommandQueue::Command;

    // The timer's unit name; one app notification is pending at a time.
    static constexpr const char* kUnit = "ruvelta-reminder";
    // The icon theme name the notification shows.
    static constexpr const char* kIcon = "ruvelta";
    // A command still running after this long is stopped.
    static constexpr std::chrono::milliseconds kCommandTimeout{3000};

    explicit DesktopNotifications(Engine& engine);

    // Whether this session has a user service manager and a session bus to reach.
    static bool available();

    // The command that schedules `notification`; empty when one of its texts is not plain
    // text that can be passed on as it is.
    static Command scheduleCommand(const Notification& notification);
    // The command that stops the pending timer.
    static Command cancelCommand();

    void registerChannel(const NotificationChannel& channel) override;
    void cancelAll() override;
    void schedule(const Notification& notification, const std::string& channelId) override;

    void frameBegin() override;

private:
    // The last focus change before quitting still schedules its reminder: the queue's end
    // waits for it.
    CommandQueue commands_{kCommandTimeout};
};

}  // namespace engine
