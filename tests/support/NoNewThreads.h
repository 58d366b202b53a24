#pragma once

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

// While it lives, no new thread can start: the address space is capped a few megabytes
// above what the process maps now, below one thread stack, as on a device that has run out
// of it. Small allocations still fit. Threads that ended before may leave stacks the system
// reuses, so it belongs in a process of its own (a death test in the "threadsafe" style).
class NoNewThreads {
public:
    NoNewThreads() {
        ::getrlimit(RLIMIT_AS, &old_);
        rlimit cap = old_;
        cap.rlim_cur = mappedBytes() + (std::size_t{6} << 20);
        ::setrlimit(RLIMIT_AS, &cap);
    }
    ~NoNewThreads() { ::setrlimit(RLIMIT_AS, &old_); }
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;

private:
    static std::size_t mappedBytes() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0)
                return std::strtoull(line.c_str() + 7, nullptr, 10) << 10;
        return 0;
    }

    rlimit old_{};
};
