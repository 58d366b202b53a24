#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"
#include "platform/NotificationService.h"

namespace engine {

// Notifications on a Linux desktop: each one is a transient timer of the user's service
// manager that shows a desktop notification over the session bus when it fires, so it
// appears even when the game is closed. Only the game's own fixed texts and numbers reach
// the command lines, which run without a shell, one after another, never waited for
// inside a frame.
class DesktopNotifications : public EngineService, public NotificationService {
public:
    using Command = std::vector<std::string>;

    // The timer's unit name; one app notification is pending at a time.
    static constexpr const char* kUnit = "ruvelta-reminder";
    // The icon theme name the notification shows.
    static constexpr const char* kIcon = "ruvelta";
    // A command still running after this many real seconds is stopped.
    static constexpr double kCommandTimeout = 10.0;

    explicit DesktopNotifications(Engine& engine);
    ~DesktopNotifications() override;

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
    struct Queued {
        Command command;
        // A failed cancel usually means nothing was pending.
        bool reportFailure = true;
    };

    // Starts the next command when none is running; reaps the one that is.
    void pump(bool wait);
    bool start(const Queued& queued);

    std::deque<Queued> queue_;
    pid_t running_ = -1;
    bool runningReports_ = false;
    std::chrono::steady_clock::time_point startedAt_;
    bool failureLogged_ = false;
};

}  // namespace engine
