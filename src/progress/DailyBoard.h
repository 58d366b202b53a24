// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/JsonStore.h"

namespace game {

// The player's best result of each day's challenge, kept in "dailyBoard.json" in the data
// folder.
class DailyBoard {
public:
    struct Entry {
        // "YYYY-MM-DD".
        std::string date;
        int score = 0;
        int gems = 0;
        int stars = 0;
        // Played with an assist; it counts all the same.
        bool assisted = false;
    };
    // Days kept: older ones leave the file first.
    static constexpr std::size_t kKeptDays = 400;

    // `today` ("YYYY-MM-DD") bounds the days kept: a day more than one day after it (a clock
    // that ran ahead, an edited file) is set aside from the file with one log line, so it can
    // never crowd today's result out of the kept days.
    DailyBoard(std::filesystem::path file, std::string today);

    // Keeps `entry` when it beats its day's best score (an equal later score does not);
    // true when it did. A date that is not a day, lies more than a day after today, or is
    // older than every one of a full board's days is refused.
    bool record(const Entry& entry);
    std::optional<Entry> best(std::string_view date) const;
    // The best of the `days` days that end with `date`.
    std::optional<Entry> bestOfDays(std::string_view date, int days) const;
    bool save();

private:
    // Far more than the days kept could ever take.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    std::optional<std::size_t> read(const nlohmann::json& doc);
    // Whether `date` lies past the last day a result may have.
    bool ahead(std::string_view date) const;

    // The last day a result may have: tomorrow, for a player a time zone ahead.
    std::string lastDay_;
    engine::JsonStore store_;
    // By date: the text sorts as the calendar does.
    std::map<std::string, Entry, std::less<>> days_;
};

}  // namespace game
