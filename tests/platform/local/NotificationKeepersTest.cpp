// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "platform/IsoTime.h"
#include "platform/NotificationService.h"
#include "platform/TempDataDir.h"
#include "platform/local/DesktopNotifications.h"
#include "platform/local/LocalNotifications.h"

using namespace engine;
using namespace std::chrono;

namespace {

Notification reminder(const std::string& text = "Gave up already!?") {
    Notification n;
    n.title = "Ruvelta is waiting for you!";
    n.text = text;
    n.largeIcon = "large_icon";
    // The 700 ms tell the two keepers apart: the data file keeps them, while the timer's calendar
    // text ends at 15:04:05.
    n.fireTime =
        sys_days(year(2026) / 12 / 25) + hours(15) + minutes(4) + seconds(5) + milliseconds(700);
    return n;
}

TEST(LocalNotifications, KeepsThePendingNotificationInTheDataFolder) {
    TempDataDir dir;
    {
        // The enclosing block ends this engine before the next one opens the folder, so what is
        // found later can only come from the file.
        Engine engine(dir.config());
        LogCapture log;
        // A cast to a reference throws if the type is wrong, so this also checks which class
        // NotificationService::of supplies.
        auto& n = dynamic_cast<LocalNotifications&>(NotificationService::of(engine));
        n.registerChannel({"RuveltaReminder", "Play Reminder", "Reminds", 3});
        n.schedule(reminder(), "RuveltaReminder");
        n.schedule(reminder("Come on! It's not that hard!"), "RuveltaReminder");
        EXPECT_EQ(log.info.size(), 1u) << "one line, not one per notification";
        // Drops both pending notifications but not the channel, so the later launch finds one
        // notification and still knows RuveltaReminder.
        n.cancelAll();
        n.schedule(reminder(), "RuveltaReminder");
    }
    // A later launch finds what the last one left.
    Engine engine(dir.config());
    auto& n = engine.service<LocalNotifications>();
    ASSERT_EQ(n.pending().size(), 1u);
    const auto& p = n.pending()[0];
    EXPECT_EQ(p["title"], "Ruvelta is waiting for you!");
    EXPECT_EQ(p["text"], "Gave up already!?");
    EXPECT_EQ(p["largeIcon"], "large_icon");
    EXPECT_EQ(p["channel"], "RuveltaReminder");
    // Both sides are compared in the clock's own duration, so the 700 ms must have survived the
    // trip through text.
    EXPECT_EQ(IsoTime::parse(p["fireTime"].get<std::string>()),
              time_point_cast<system_clock::duration>(reminder().fireTime));
    EXPECT_EQ(n.channels()["RuveltaReminder"]["importance"], 3);
    // Not among the four values given at registration, so this is the default.
    EXPECT_EQ(n.channels()["RuveltaReminder"]["enableVibration"], false);
}

// A file of no use is moved aside; one with values of the wrong shape keeps a copy beside
// it. Either way the next reminder is kept.
TEST(LocalNotifications, AnUnreadableFileIsMovedAsideAndReplaced) {
    for (const char* content : {"{not json", "[1, 2]", "{\"pending\": 7, \"channels\": []}"}) {
        SCOPED_TRACE(content);
        TempDataDir dir;
        const auto file = dir.path / LocalNotifications::kFile;
        std::ofstream(file) << content;
        Engine engine(dir.config());
        auto& n = engine.service<LocalNotifications>();
        EXPECT_TRUE(n.pending().empty());
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
        n.schedule(reminder(), "RuveltaReminder");
        EXPECT_EQ(Engine(dir.config()).service<LocalNotifications>().pending().size(), 1u);
    }
}

// Only the typed fields of each channel and notification are read: deep nesting under
// "channels" costs neither the stack nor a file that grows with its indentation, and the
// file is written back compact, holding the channel the game registers.
TEST(LocalNotifications, ReadsOnlyItsTypedFieldsAndWritesCompactJson) {
    TempDataDir dir;
    const auto file = dir.path / LocalNotifications::kFile;
    std::string text = R"({"channels":{"Old":{"name":"n","description":"d","importance":3,)"
                       R"("canBypassDnd":false,"canShowBadge":false,"enableLights":false,)"
                       R"("enableVibration":false,"lockScreenVisibility":0,"extra":[1]},)"
                       R"("Odd":{"name":7},"Deep":)";
    text += std::string(30000, '[') + std::string(30000, ']');
    text += R"(},"pending":[{"title":"t","text":"x","largeIcon":"i","channel":"Old",)"
            R"("fireTime":"2026-12-25T15:04:05"},{"title":1}]})";
    ASSERT_LT(text.size(), LocalNotifications::kMaxFileBytes);
    { std::ofstream(file) << text; }
    Engine engine(dir.config());
    auto& n = engine.service<LocalNotifications>();
    EXPECT_EQ(n.channels().size(), 1u);
    EXPECT_EQ(n.channels()["Old"]["name"], "n");
    EXPECT_FALSE(n.channels()["Old"].contains("extra"));
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0]["channel"], "Old");
    EXPECT_EQ(n.pending()[0]["fireTime"], "2026-12-25T15:04:05");
    n.registerChannel({"RuveltaReminder", "Play Reminder", "Reminds", 3});
    const std::string written = *files::readText(file);
    EXPECT_LT(written.size(), 1000u);
    EXPECT_EQ(written.find('\n'), written.size() - 1) << "one compact line";
    EXPECT_EQ(Engine(dir.config()).service<LocalNotifications>().channels().size(), 2u);
}

const char* const kService =
    "[Unit]\n"
    "Description=Ruvelta comeback reminder\n"
    "\n"
    "[Service]\n"
    "Type=oneshot\n"
    "ExecStart=gdbus call --session --dest=org.freedesktop.Notifications "
    "--object-path=/org/freedesktop/Notifications "
    "--method=org.freedesktop.Notifications.Notify \"\\\"Ruvelta\\\"\" \"uint32 0\" "
    "\"\\\"net.ruvelta.Ruvelta\\\"\" \"\\\"Ruvelta is waiting for you!\\\"\" \"\\\"Gave up "
    "already!?\\\"\" "
    "\"@as []\" \"@a{sv} {}\" \"int32 -1\"\n"
    "# Fired: the reminder goes.\n"
    "ExecStopPost=rm -f -- \"UNITS/timers.target.wants/ruvelta-reminder.timer\" "
    "\"UNITS/ruvelta-reminder.timer\" \"UNITS/ruvelta-reminder.service\"\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A `systemctl` of the test's own first on the search path, recording its arguments a line
// a call, so the tests never reach the real service manager.
struct FakeServiceManager {
    std::filesystem::path bin;
    std::filesystem::path calls;
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    explicit FakeServiceManager(const std::filesystem::path& dir)
        : bin(dir / "bin"), calls(dir / "calls.txt") {
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "systemctl")
            << "#!/bin/sh\necho \"$@\" >> '" << calls.string() << "'\n";
        std::filesystem::permissions(bin / "systemctl", std::filesystem::perms::owner_all);
        ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    }
    ~FakeServiceManager() { ::setenv("PATH", oldPath.c_str(), 1); }
    std::string said() const { return files::readText(calls).value_or(""); }
};

// The reminder is a timer unit in the user's unit folder, linked into timers.target, so it
// outlives a logout or a restart and fires at the next login when its time passed while the
// machine was off; its service shows the notification from the game's fixed texts, then
// removes both units. Cancelling removes them too.
TEST(DesktopNotifications, WritesAPersistentTimerThatRemovesItselfOnceFired) {
    TempDataDir dir;
    FakeServiceManager manager(dir.path);
    Engine engine(dir.config());
    const std::filesystem::path units = dir.path / "config" / "systemd" / "user";
    const auto link = units / "timers.target.wants" / "ruvelta-reminder.timer";
    {
        DesktopNotifications desktop(engine, units);
        desktop.schedule(reminder(), "RuveltaReminder");

        EXPECT_EQ(files::readText(units / "ruvelta-reminder.timer"),
                  "[Unit]\n"
                  "Description=Ruvelta comeback reminder\n"
                  "\n"
                  "[Timer]\n"
                  "OnCalendar=2026-12-25 15:04:05 UTC\n"
                  "Persistent=true\n"
                  "\n"
                  "[Install]\n"
                  "WantedBy=timers.target\n");
        EXPECT_EQ(files::readText(units / "ruvelta-reminder.service"),
                  replaced(kService, "UNITS", units.string()));
        ASSERT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), "../ruvelta-reminder.timer");
        EXPECT_TRUE(std::filesystem::exists(link)) << "the link leads to the timer";
        // The service manager's own check reads both units as written.
        if (std::system("command -v systemd-analyze >/dev/null 2>&1") == 0) {
            const std::string verify = "systemd-analyze verify --man=no '" +
                                       (units / "ruvelta-reminder.timer").string() + "' '" +
                                       (units / "ruvelta-reminder.service").string() + "'";
            EXPECT_EQ(std::system(verify.c_str()), 0) << verify;
        }
        // The commands run one after another, a frame at a time.
        for (int i = 0; i < 500 && manager.said().find("restart") == std::string::npos; ++i) {
            desktop.frameBegin();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        desktop.cancelAll();
        for (const auto& file :
             {link, units / "ruvelta-reminder.timer", units / "ruvelta-reminder.service"}) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file))) << file;
        }
    }
    EXPECT_EQ(manager.said(),
              "--user --quiet daemon-reload\n"
              "--user --quiet restart ruvelta-reminder.timer\n"
              "--user --quiet stop ruvelta-reminder.timer ruvelta-reminder.service\n");
}

// Texts other than plain ones are refused; a unit folder's name is written so the service
// manager reads it back exactly (quotes, backslashes, "%" and "$" escaped), or refused.
TEST(DesktopNotifications, RefusesTextThatIsNotPlainAndEscapesTheFolder) {
    for (const char* text : {"say \"hi\"", "back\\slash", "two\nlines", "", "tab\there"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(DesktopNotifications::serviceUnit(reminder(text), "/u").empty());
    }
    EXPECT_TRUE(DesktopNotifications::serviceUnit(reminder(std::string(500, 'a')), "/u").empty());
    // The body goes to the bus in double quotes, so an apostrophe is plain text.
    EXPECT_NE(DesktopNotifications::serviceUnit(
                  reminder("Don't forget to claim your daily rewards!"), "/u")
                  .find("\"\\\"Don't forget to claim your daily rewards!\\\"\""),
              std::string::npos);

    const std::string odd = DesktopNotifications::serviceUnit(reminder(), "/h/a \"b\\c%d$e");
    EXPECT_NE(odd.find("\"/h/a \\\"b\\\\c%%d$$e/ruvelta-reminder.timer\""), std::string::npos)
        << odd;
    EXPECT_TRUE(DesktopNotifications::serviceUnit(reminder(), "/h/new\nline").empty());
}

// A session with a service manager and a bus still keeps the reminder only in its file when
// a tool the reminder runs is missing, and says which in one line.
TEST(DesktopNotifications, AMissingToolIsSaidOnceAndLeavesTheReminderToItsFile) {
    TempDataDir dir;
    const std::filesystem::path runtime = dir.path / "run";
    std::filesystem::create_directories(runtime / "systemd");
    std::ofstream(runtime / "bus") << "";
    std::ofstream(runtime / "systemd" / "private") << "";
    const std::string oldRuntime =
        std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::filesystem::path bin = dir.path / "bin";
    std::filesystem::create_directories(bin);
    auto tool = [&](const char* name) {
        std::ofstream(bin / name) << "#!/bin/sh\n";
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    };
    ::setenv("PATH", bin.c_str(), 1);
    tool("systemctl");
    {
        LogCapture log;
        EXPECT_FALSE(DesktopNotifications::usable());
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_EQ(log.warnings[0],
                  "notifications: gdbus is not installed; the comeback reminder "
                  "is only kept in notifications.json");
    }
    tool("gdbus");
    EXPECT_TRUE(DesktopNotifications::usable());
    ::setenv("PATH", oldPath.c_str(), 1);
    if (oldRuntime.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
}

}  // namespace
