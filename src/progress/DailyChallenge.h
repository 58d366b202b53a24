// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The day's challenge, the same for every player: a level, a seed and a built-in track,
// derived from the UTC date alone.
struct DailyChallenge {
    // "YYYY-MM-DD".
    std::string date;
    int level = 1;
    std::uint64_t seed = 0;
    // Picks among the built-in tracks ordered by name (modulo their count).
    std::uint32_t track = 0;

    // The challenge of a date written "YYYY-MM-DD"; nothing for any other text or a day the
    // calendar does not have. `levelCount` below 1 counts as 1.
    static std::optional<DailyChallenge> forDate(std::string_view date, int levelCount);
    // Today's date in UTC, "YYYY-MM-DD".
    static std::string todayUtc();
    // Whole seconds from `now` until the next day's challenge, at the next UTC midnight.
    static long long secondsToNext(std::chrono::system_clock::time_point now);
    // A wait for people: "5 h 12 min", "12 min", "under a minute".
    static std::string waitText(long long seconds);
    // The date `days` days before `date` (both "YYYY-MM-DD"); empty when `date` is not one.
    static std::string daysBefore(std::string_view date, int days);

    // A short check code of a result, keyed by `key`: it tells a typed-in score from a typo,
    // nothing more. A result's `assists` mark (Assists::shareMark), when it has one, is
    // checked with it.
    static std::string checkCode(std::string_view key, std::string_view date, int level, int score,
                                 std::string_view assists = "");
    // The line a player shares: the date, the level, the score, the assists when there are
    // any, and the check code.
    static std::string shareLine(std::string_view key, std::string_view date, int level, int score,
                                 std::string_view assists = "");
};

}  // namespace game
