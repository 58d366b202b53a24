// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace engine {

// Programmer errors. The default handler logs and aborts; tests install one that throws.
using AssertHandler = std::function<void(const char* expr, const std::string& message,
                                         const char* file, int line)>;
void setAssertHandler(AssertHandler handler);
[[noreturn]] void assertFailed(const char* expr, const std::string& message, const char* file,
                               int line);
// A programmer error the shipped game steps over: the handler hears of it when one is
// installed (tests), otherwise it is logged as a warning. Always false, for the caller to
// back out before anything has changed.
bool checkFailed(const char* expr, const std::string& message, const char* file, int line);

}  // namespace engine

#define ENGINE_ASSERT(cond, message)                                    \
    do {                                                                \
        if (!(cond)) ::engine::assertFailed(#cond, (message), __FILE__, __LINE__); \
    } while (0)

// True when `cond` holds; otherwise reports as ENGINE_ASSERT does with a handler installed, or
// logs a warning without one, and is false.
#define ENGINE_CHECK(cond, message) \
    (static_cast<bool>(cond) || ::engine::checkFailed(#cond, (message), __FILE__, __LINE__))
