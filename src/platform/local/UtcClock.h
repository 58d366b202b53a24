// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace engine {

// The wall clock as the local services stamp their records: UTC, ISO 8601.
class UtcClock {
public:
    // Now, as "2026-12-23T11:46:28Z".
    static std::string now();
};

}  // namespace engine
