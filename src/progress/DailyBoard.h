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
    };
    // Days kept: older ones leave the file first.
    static constexpr std::size_t kKeptDays = 400;

    explicit DailyBoard(std::filesystem::path file);

    // Keeps `entry` when it beats its day's best score (an equal later score does not);
    // true when it did. A date that is not a day is refused.
    bool record(const Entry& entry);
    std::optional<Entry> best(std::string_view date) const;
    // The best of the `days` days that end with `date`.
    std::optional<Entry> bestOfDays(std::string_view date, int days) const;
    bool save();

private:
    // Far more than the days kept could ever take.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    std::optional<std::size_t> read(const nlohmann::json& doc);

    engine::JsonStore store_;
    // By date: the text sorts as the calendar does.
    std::map<std::string, Entry, std::less<>> days_;
};

}  // namespace game
