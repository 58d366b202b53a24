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

}  // namespace engine

#define ENGINE_ASSERT(cond, message)                                    \
    do {                                                                \
        if (!(cond)) ::engine::assertFailed(#cond, (message), __FILE__, __LINE__); \
    } while (0)
