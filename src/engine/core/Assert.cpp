// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Reports failed checks to one process-wide handler, or to stderr and the log when none is set.
AssertHandler gHandler;
}

void setAssertHandler(AssertHandler handler) { gHandler = std::move(handler); }

void assertFailed(const char* expr, const std::string& message, const char* file, int line) {
    // A handler may throw to escape the abort; if it returns, the program still ends here.
    if (gHandler) gHandler(expr, message, file, line);
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", expr, message.c_str(), file, line);
    std::abort();
}

bool checkFailed(const char* expr, const std::string& message, const char* file, int line) {
    // A handler that throws means the caller never sees the false.
    if (gHandler)
        gHandler(expr, message, file, line);
    else
        Log::warning(message);
    return false;
}

}  // namespace engine
