// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pthread.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

// While it lives, no new thread can start: the address space is capped half a thread
// stack above what the process maps now, as on a device that has run out of it. Small allocations
// still fit. Threads that ended before may leave stacks the system reuses, so it belongs in a
// process of its own (a death test in the "threadsafe" style).
class NoNewThreads {
public:
    NoNewThreads() {
        ::getrlimit(RLIMIT_AS, &old_);
        rlimit cap = old_;
        cap.rlim_cur = mappedBytes() + defaultStackBytes() / 2;
        ::setrlimit(RLIMIT_AS, &cap);
    }
    ~NoNewThreads() { ::setrlimit(RLIMIT_AS, &old_); }
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;

private:
    // What a new thread's stack takes unless told otherwise (set from the stack limit).
    static std::size_t defaultStackBytes() {
        pthread_attr_t attr;
        std::size_t bytes = std::size_t{8} << 20;
        if (::pthread_getattr_default_np(&attr) == 0) {
            ::pthread_attr_getstacksize(&attr, &bytes);
            ::pthread_attr_destroy(&attr);
        }
        return bytes;
    }
    static std::size_t mappedBytes() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0)
                return std::strtoull(line.c_str() + 7, nullptr, 10) << 10;
        return 0;
    }

    rlimit old_{};
};
