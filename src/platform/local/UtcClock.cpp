// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/UtcClock.h"

#include <ctime>

namespace engine {

// Formats the current second in UTC; its 20 characters and the closing NUL fit the 32-byte buffer.
std::string UtcClock::now() {
    std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace engine
