// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/CrashNote.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace engine {

namespace {

constexpr std::array kSignals{SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
constexpr int kFrames = 64;
constexpr std::size_t kPathRoom = 4096;

// Made by install(), read by the handler only: fixed buffers, never reallocated.
char gFolder[kPathRoom];
char gHeader[256];
std::vector<char> gAltStack;

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        default:
            return "a fatal signal";
    }
}

// Text built in a fixed buffer, for a signal handler: no allocation, no locale.
struct Text {
    char data[kPathRoom + 128];
    std::size_t size = 0;
    void add(const char* s) {
        while (*s && size + 1 < sizeof data) data[size++] = *s++;
        data[size] = '\0';
    }
    void number(long value, int width) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 && n < 20);
        while (n < width) digits[n++] = '0';
        while (n > 0 && size + 1 < sizeof data) data[size++] = digits[--n];
        data[size] = '\0';
    }
};

void put(int fd, const char* s) {
    std::size_t left = std::strlen(s);
    while (left > 0) {
        const ssize_t n = ::write(fd, s, left);
        if (n <= 0) return;
        s += n;
        left -= static_cast<std::size_t>(n);
    }
}

// The UTC date and time of `seconds` since 1970 as YYYYMMDD-HHMMSS, by arithmetic alone
// (gmtime may lock): days to a civil date as in Howard Hinnant's algorithm.
void addUtcStamp(Text& text, long long seconds) {
    const long long days = seconds / 86400, rest = seconds % 86400;
    const long long z = days + 719468;
    const long long era = z / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    text.number(static_cast<long>(year), 4);
    text.number(static_cast<long>(month), 2);
    text.number(static_cast<long>(day), 2);
    text.add("-");
    text.number(static_cast<long>(rest / 3600), 2);
    text.number(static_cast<long>(rest / 60 % 60), 2);
    text.number(static_cast<long>(rest % 60), 2);
}

// Opens a new note in the folder; its path in `path`. -1 when none can be made.
int openNote(Text& path) {
    ::mkdir(gFolder, 0700);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Text stem;
    stem.add(gFolder);
    stem.add("/crash-");
    addUtcStamp(stem, now.tv_sec);
    // A second crash within the same second gets its own note.
    for (int attempt = 1; attempt <= 9; ++attempt) {
        path = stem;
        if (attempt > 1) {
            path.add("-");
            path.number(attempt, 1);
        }
        path.add(".txt");
        const int fd = ::open(path.data, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void onFatalSignal(int sig) {
    const int savedErrno = errno;
    void* frames[kFrames];
    const int count = ::backtrace(frames, kFrames);
    Text path;
    const int fd = openNote(path);
    const int out = fd >= 0 ? fd : STDERR_FILENO;
    put(out, gHeader);
    put(out, signalName(sig));
    put(out, "\nBacktrace:\n");
    ::backtrace_symbols_fd(frames, count, out);
    if (fd >= 0) {
        ::close(fd);
        put(STDERR_FILENO, "ruvelta: crashed on ");
        put(STDERR_FILENO, signalName(sig));
        put(STDERR_FILENO, "; the crash note for a bug report is ");
        put(STDERR_FILENO, path.data);
        put(STDERR_FILENO, "\n");
    } else {
        put(STDERR_FILENO, "ruvelta: could not write a crash note in ");
        put(STDERR_FILENO, gFolder);
        put(STDERR_FILENO, "; the backtrace above is the note\n");
    }
    errno = savedErrno;
    // The handler was reset as it ran: the signal now takes its default action.
    ::raise(sig);
}

}  // namespace

void CrashNote::install(const std::filesystem::path& folder, const std::string& version) {
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer build keeps the sanitizer's own report, which says more.
    (void)folder;
    (void)version;
    return;
#endif
    const std::string dir = folder.string();
    std::strncpy(gFolder, dir.c_str(), sizeof gFolder - 1);
    std::string header = "Ruvelta " + version + " crashed on ";
    std::strncpy(gHeader, header.c_str(), sizeof gHeader - 1);
    // The first backtrace loads its unwinder, which allocates: done here, not in a crash.
    void* warm[1];
    ::backtrace(warm, 1);
    // A stack of its own, so a stack overflow is noted too.
    if (gAltStack.empty()) {
        gAltStack.resize(static_cast<std::size_t>(SIGSTKSZ) * 4);
        stack_t stack{};
        stack.ss_sp = gAltStack.data();
        stack.ss_size = gAltStack.size();
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = &onFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

}  // namespace engine
