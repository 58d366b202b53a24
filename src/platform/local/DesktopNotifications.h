// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"
#include "platform/NotificationService.h"
#include "platform/local/CommandQueue.h"

namespace engine {

// Notifications on a Linux desktop: each one is a timer unit of the user's service manager,
// written to the user's unit folder and linked into timers.target, that shows a desktop
// notification over the session bus when it fires. It survives a logout or a restart: a
// time that passed while the machine was off fires at the next login (Persistent=true).
// The units remove themselves once they fired, and are removed when cancelled. Only the
// game's own fixed texts and numbers reach the units and the command lines.
class DesktopNotifications : public EngineService, public NotificationService {
public:
    using Command = CommandQueue::Command;

    // The units' name; one app notification is pending at a time.
    static constexpr const char* kUnit = "ruvelta-reminder";
    // The icon theme name the notification shows: the game's desktop id, which its icons
    // are installed under.
    static constexpr const char* kIcon = "net.ruvelta.Ruvelta";
    // A command still running after this long is stopped.
    static constexpr std::chrono::milliseconds kCommandTimeout{3000};

    // Units go to userUnitDir().
    explicit DesktopNotifications(Engine& engine);
    DesktopNotifications(Engine& engine, std::filesystem::path unitDir);

    // Whether this session has a user service manager and a session bus to reach.
    static bool available();
    // available(), and the tools the reminder runs are installed; a missing tool is said in
    // one line, as the reminder then is only kept in the data folder.
    static bool usable();
    // $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user; empty when neither is set.
    static std::filesystem::path userUnitDir();

    // The timer unit: fires once at `fireTime`, or at the next login when that passed
    // while the machine was off.
    static std::string timerUnit(std::chrono::system_clock::time_point fireTime);
    // The service unit the timer starts: shows `notification`, then removes both units
    // from `unitDir`. Empty when one of its texts is not plain text that can be passed on
    // as it is, or the folder's name cannot be written in a unit.
    static std::string serviceUnit(const Notification& notification,
                                   const std::filesystem::path& unitDir);
    // What the service manager is told once the units are written: read them, and arm the
    // timer afresh.
    static std::vector<Command> startCommands();
    // The command that stops the pending timer.
    static Command cancelCommand();

    void registerChannel(const NotificationChannel& channel) override;
    void cancelAll() override;
    void schedule(const Notification& notification, const std::string& channelId) override;

    void frameBegin() override;

    const std::filesystem::path& unitDir() const { return unitDir_; }

private:
    // Removes the units and the timer's link; false, logged, when one cannot be removed.
    bool removeUnits();

    std::filesystem::path unitDir_;
    // The last focus change before quitting still schedules its reminder: the queue's end
    // waits for it.
    CommandQueue commands_{kCommandTimeout};
};

}  // namespace engine
