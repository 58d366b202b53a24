#include "platform/local/DesktopNotifications.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Longer texts than this are not a notification's title or body.
constexpr std::size_t kMaxText = 200;

// Text the bus tool reads as a quoted string exactly as written.
bool plain(const std::string& text) {
    if (text.empty() || text.size() > kMaxText) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') return false;
    return true;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The fire time as the service manager's calendar reads it, in UTC.
std::string calendarTime(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto s = floor<seconds>(t);
    const auto day = floor<days>(s);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{s - day};
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d UTC",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

bool pathExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

}  // namespace

DesktopNotifications::DesktopNotifications(Engine& engine) : EngineService(engine) {}

bool DesktopNotifications::available() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime == '\0') return false;
    const std::filesystem::path dir(runtime);
    const bool bus = pathExists(dir / "bus") || std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && pathExists(dir / "systemd" / "private");
}

DesktopNotifications::Command DesktopNotifications::scheduleCommand(
    const Notification& notification) {
    if (!plain(notification.title) || !plain(notification.text)) return {};
    return {"systemd-run",
            "--user",
            "--quiet",
            "--collect",
            std::string("--unit=") + kUnit,
            "--description=Ruvelta comeback reminder",
            "--on-calendar=" + calendarTime(notification.fireTime),
            "gdbus",
            "call",
            "--session",
            "--dest=org.freedesktop.Notifications",
            "--object-path=/org/freedesktop/Notifications",
            "--method=org.freedesktop.Notifications.Notify",
            quoted("Ruvelta"),
            "uint32 0",
            quoted(kIcon),
            quoted(notification.title),
            quoted(notification.text),
            "@as []",
            "@a{sv} {}",
            "int32 -1"};
}

DesktopNotifications::Command DesktopNotifications::cancelCommand() {
    return {"systemctl",
            "--user",
            "--quiet",
            "stop",
            std::string(kUnit) + ".timer",
            std::string(kUnit) + ".service"};
}

void DesktopNotifications::registerChannel(const NotificationChannel&) {
    // Desktop notifications have no channels: every one goes out with the same look.
}

void DesktopNotifications::cancelAll() {
    // A schedule still waiting its turn would only be stopped again.
    commands_.dropWaiting();
    // Fails when nothing is pending, which is no news.
    commands_.push(cancelCommand(), false);
}

void DesktopNotifications::schedule(const Notification& notification, const std::string&) {
    Command command = scheduleCommand(notification);
    if (command.empty()) {
        Log::warning("notifications: \"", notification.title.substr(0, kMaxText),
                     "\" is not plain text; not scheduled");
        return;
    }
    commands_.push(std::move(command));
}

void DesktopNotifications::frameBegin() {
    if (!commands_.idle()) commands_.pump();
}

}  // namespace engine
