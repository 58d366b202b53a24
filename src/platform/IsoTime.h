// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Wall-clock instants as ISO 8601 text with seven fractional digits of the second and the
// zone designator ("2026-12-24T15:04:05.1234567+01:00"), written and read the same way
// whatever the process locale.
class IsoTime {
public:
    using Clock = std::chrono::system_clock;

    // `t` as the wall clock of a zone `utcOffset` ahead of UTC.
    static std::string format(Clock::time_point t, std::chrono::seconds utcOffset);
    // `t` on the local wall clock, with the local zone's offset at that instant.
    static std::string local(Clock::time_point t);
    // The instant a text names; nothing for anything but a full date, time and zone.
    static std::optional<Clock::time_point> parse(std::string_view text);
};

}  // namespace engine
