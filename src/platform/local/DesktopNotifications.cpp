// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/DesktopNotifications.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "platform/local/LocalNotifications.h"
#include "platform/local/ProgramPath.h"

namespace engine {

namespace {

// Longer texts than this are not a notification's title or body.
constexpr std::size_t kMaxText = 200;
constexpr const char* kDescription = "Ruvelta comeback reminder";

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

// `text` as one word of a unit's command line, read back exactly: quoted, with the quote,
// the backslash, the specifier mark and the variable mark escaped. Empty for text with
// control characters, which a unit file cannot hold.
std::string unitWord(const std::string& text) {
    std::string word = "\"";
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return {};
        if (c == '"' || c == '\\') word += '\\';
        if (c == '%') word += '%';
        if (c == '$') word += '$';
        word += static_cast<char>(c);
    }
    return word + "\"";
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

std::string timerName() {
    return std::string(DesktopNotifications::kUnit) + ".timer";
}

std::string serviceName() {
    return std::string(DesktopNotifications::kUnit) + ".service";
}

// The link that starts the timer with the user's session, as enabling it would make.
std::filesystem::path wantsLink(const std::filesystem::path& unitDir) {
    return unitDir / "timers.target.wants" / timerName();
}

}  // namespace

DesktopNotifications::DesktopNotifications(Engine& engine)
    : DesktopNotifications(engine, userUnitDir()) {}

DesktopNotifications::DesktopNotifications(Engine& engine, std::filesystem::path unitDir)
    : EngineService(engine), unitDir_(std::move(unitDir)) {}

bool DesktopNotifications::available() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime == '\0' || userUnitDir().empty()) return false;
    const std::filesystem::path dir(runtime);
    const bool bus = pathExists(dir / "bus") || std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && pathExists(dir / "systemd" / "private");
}

bool DesktopNotifications::usable() {
    if (!available()) return false;
    // systemctl arms the timer; gdbus shows the notification when it fires.
    for (const char* tool : {"systemctl", "gdbus"}) {
        if (ProgramPath::found(tool)) continue;
        Log::warning("notifications: ", tool,
                     " is not installed; the comeback reminder is only kept in ",
                     LocalNotifications::kFile);
        return false;
    }
    return true;
}

std::filesystem::path DesktopNotifications::userUnitDir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::filesystem::path(config) / "systemd" / "user";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::filesystem::path(home) / ".config" / "systemd" / "user";
    return {};
}

std::string DesktopNotifications::timerUnit(std::chrono::system_clock::time_point fireTime) {
    return std::string("[Unit]\nDescription=") + kDescription +
           "\n\n[Timer]\nOnCalendar=" + calendarTime(fireTime) +
           "\nPersistent=true\n\n[Install]\nWantedBy=timers.target\n";
}

std::string DesktopNotifications::serviceUnit(const Notification& notification,
                                              const std::filesystem::path& unitDir) {
    if (!plain(notification.title) || !plain(notification.text)) return {};
    std::string show =
        "gdbus call --session --dest=org.freedesktop.Notifications "
        "--object-path=/org/freedesktop/Notifications "
        "--method=org.freedesktop.Notifications.Notify";
    for (const std::string& arg :
         {quoted("Ruvelta"), std::string("uint32 0"), quoted(kIcon), quoted(notification.title),
          quoted(notification.text), std::string("@as []"), std::string("@a{sv} {}"),
          std::string("int32 -1")}) {
        show += " " + unitWord(arg);
    }
    std::string remove = "rm -f --";
    for (const auto& file : {wantsLink(unitDir), unitDir / timerName(), unitDir / serviceName()}) {
        const std::string word = unitWord(file.string());
        if (word.empty()) return {};
        remove += " " + word;
    }
    return std::string("[Unit]\nDescription=") + kDescription +
           "\n\n[Service]\nType=oneshot\nExecStart=" + show + "\n# Fired: the reminder goes.\n" +
           "ExecStopPost=" + remove + "\n";
}

std::vector<DesktopNotifications::Command> DesktopNotifications::startCommands() {
    return {{"systemctl", "--user", "--quiet", "daemon-reload"},
            {"systemctl", "--user", "--quiet", "restart", timerName()}};
}

DesktopNotifications::Command DesktopNotifications::cancelCommand() {
    return {"systemctl", "--user", "--quiet", "stop", timerName(), serviceName()};
}

void DesktopNotifications::registerChannel(const NotificationChannel&) {
    // Desktop notifications have no channels: every one goes out with the same look.
}

bool DesktopNotifications::removeUnits() {
    bool removed = true;
    for (const auto& file :
         {wantsLink(unitDir_), unitDir_ / timerName(), unitDir_ / serviceName()}) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (ec) {
            Log::warning("notifications: cannot remove ", file.string(), ": ", ec.message());
            removed = false;
        }
    }
    return removed;
}

void DesktopNotifications::cancelAll() {
    // A schedule still waiting its turn would only be stopped again.
    commands_.dropWaiting();
    // The units go first, so a stop of the game right after still leaves nothing to fire.
    if (removeUnits()) {
        // Fails when nothing is pending, which is no news.
        commands_.push(cancelCommand(), false);
    }
}

void DesktopNotifications::schedule(const Notification& notification, const std::string&) {
    const std::string service = serviceUnit(notification, unitDir_);
    if (service.empty()) {
        Log::warning("notifications: \"", notification.title.substr(0, kMaxText),
                     "\" is not plain text, or ", unitDir_.string(),
                     " cannot be named in a unit; not scheduled");
        return;
    }
    std::string error;
    const std::filesystem::path link = wantsLink(unitDir_);
    std::error_code ec;
    const bool written =
        files::createDirectories(link.parent_path(), &error) &&
        files::writeFileAtomic(unitDir_ / serviceName(), service, &error) &&
        files::writeFileAtomic(unitDir_ / timerName(), timerUnit(notification.fireTime), &error);
    if (written && !std::filesystem::is_symlink(std::filesystem::symlink_status(link, ec))) {
        std::filesystem::create_symlink(std::filesystem::path("..") / timerName(), link, ec);
        if (ec) error = "cannot link " + link.string() + ": " + ec.message();
    }
    if (!written || ec) {
        Log::warning("notifications: cannot write the reminder's units (", error,
                     "); not scheduled");
        removeUnits();
        return;
    }
    for (auto& command : startCommands()) commands_.push(std::move(command));
}

void DesktopNotifications::frameBegin() {
    if (!commands_.idle()) commands_.pump();
}

}  // namespace engine
