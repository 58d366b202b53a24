#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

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
    n.fireTime =
        sys_days(year(2026) / 12 / 25) + hours(15) + minutes(4) + seconds(5) + milliseconds(700);
    return n;
}

TEST(LocalNotifications, KeepsThePendingNotificationInTheDataFolder) {
    TempDataDir dir;
    {
        Engine engine(dir.config());
        LogCapture log;
        auto& n = dynamic_cast<LocalNotifications&>(NotificationService::of(engine));
        n.registerChannel({"RuveltaReminder", "Play Reminder", "Reminds", 3});
        n.schedule(reminder(), "RuveltaReminder");
        n.schedule(reminder("Come on! It's not that hard!"), "RuveltaReminder");
        EXPECT_EQ(log.info.size(), 1u) << "one line, not one per notification";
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
    EXPECT_EQ(IsoTime::parse(p["fireTime"].get<std::string>()),
              time_point_cast<system_clock::duration>(reminder().fireTime));
    EXPECT_EQ(n.channels()["RuveltaReminder"]["importance"], 3);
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

// Every argument must be one of the game's own words or a number: these are all the
// texts a command line may carry besides the notification's title and body.
bool fixedOrNumber(const std::string& arg) {
    static const std::set<std::string> fixed = {"systemd-run",
                                                "--user",
                                                "--quiet",
                                                "--collect",
                                                "--unit=ruvelta-reminder",
                                                "--description=Ruvelta comeback reminder",
                                                "gdbus",
                                                "call",
                                                "--session",
                                                "--dest=org.freedesktop.Notifications",
                                                "--object-path=/org/freedesktop/Notifications",
                                                "--method=org.freedesktop.Notifications.Notify",
                                                "\"Ruvelta\"",
                                                "uint32 0",
                                                "\"ruvelta\"",
                                                "@as []",
                                                "@a{sv} {}",
                                                "int32 -1",
                                                "systemctl",
                                                "stop",
                                                "ruvelta-reminder.timer",
                                                "ruvelta-reminder.service"};
    return fixed.count(arg) > 0;
}

TEST(DesktopNotifications, SchedulesATimerThatShowsTheNotificationFromFixedText) {
    const auto command = DesktopNotifications::scheduleCommand(reminder());
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(command.front(), "systemd-run");
    std::vector<std::string> free;
    for (const auto& arg : command)
        if (!fixedOrNumber(arg)) free.push_back(arg);
    EXPECT_EQ(free, (std::vector<std::string>{"--on-calendar=2026-12-25 15:04:05 UTC",
                                              "\"Ruvelta is waiting for you!\"",
                                              "\"Gave up already!?\""}));
    // The body goes to the bus in double quotes, so an apostrophe is plain text.
    const auto other = DesktopNotifications::scheduleCommand(
        reminder("Don't forget to claim your daily rewards!"));
    EXPECT_EQ(other[other.size() - 4], "\"Don't forget to claim your daily rewards!\"");

    for (const auto& arg : DesktopNotifications::cancelCommand())
        EXPECT_TRUE(fixedOrNumber(arg)) << arg;
}

TEST(DesktopNotifications, RefusesTextThatIsNotPlain) {
    for (const char* text : {"say \"hi\"", "back\\slash", "two\nlines", "", "tab\there"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(DesktopNotifications::scheduleCommand(reminder(text)).empty());
    }
    EXPECT_TRUE(DesktopNotifications::scheduleCommand(reminder(std::string(500, 'a'))).empty());
}

}  // namespace
