#include "platform/local/DesktopNotifications.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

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

DesktopNotifications::~DesktopNotifications() {
    // The last focus change before quitting still schedules its reminder.
    pump(true);
}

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
    queue_.clear();
    queue_.push_back({cancelCommand(), false});
    pump(false);
}

void DesktopNotifications::schedule(const Notification& notification, const std::string&) {
    Command command = scheduleCommand(notification);
    if (command.empty()) {
        Log::warning("notifications: \"", notification.title.substr(0, kMaxText),
                     "\" is not plain text; not scheduled");
        return;
    }
    queue_.push_back({std::move(command), true});
    pump(false);
}

void DesktopNotifications::frameBegin() {
    if (running_ > 0 || !queue_.empty()) pump(false);
}

void DesktopNotifications::pump(bool wait) {
    while (true) {
        if (running_ > 0) {
            int status = 0;
            const pid_t done = waitpid(running_, &status, WNOHANG);
            const auto elapsed = std::chrono::steady_clock::now() - startedAt_;
            if (done == 0 && elapsed < std::chrono::duration<double>(kCommandTimeout)) {
                if (!wait) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (done == 0) {
                kill(running_, SIGKILL);
                waitpid(running_, &status, 0);
            }
            const bool ok = done == running_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!ok && runningReports_ && !failureLogged_) {
                Log::warning("notifications: the desktop did not take the reminder");
                failureLogged_ = true;
            } else if (ok && runningReports_) {
                failureLogged_ = false;
            }
            running_ = -1;
        }
        if (queue_.empty()) return;
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        start(next);
    }
}

bool DesktopNotifications::start(const Queued& queued) {
    std::vector<char*> argv;
    for (const auto& a : queued.command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        if (queued.reportFailure && !failureLogged_)
            Log::warning("notifications: cannot run ", queued.command.front());
        failureLogged_ = failureLogged_ || queued.reportFailure;
        return false;
    }
    running_ = pid;
    runningReports_ = queued.reportFailure;
    startedAt_ = std::chrono::steady_clock::now();
    return true;
}

}  // namespace engine
