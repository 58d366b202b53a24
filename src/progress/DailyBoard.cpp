// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/DailyBoard.h"

#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "progress/DailyChallenge.h"

namespace game {

namespace {

// A count read from the file: a whole number from 0 to the largest int, else -1.
int count(const nlohmann::json& day, const char* name) {
    // The reader and record() share the board's rules for dates, while this guards the numbers
    // read() takes in.
    const auto value = day.find(name);
    if (value == day.end() || !value->is_number_integer()) return -1;
    // The JSON library holds non-negative parsed integers as unsigned, so the limit is checked at
    // full width before narrowing: 2147483648 gives -1 instead of wrapping.
    if (value->is_number_unsigned())
        return value->get<std::uint64_t>() <= std::numeric_limits<int>::max() ? value->get<int>()
                                                                              : -1;
    const auto n = value->get<std::int64_t>();
    return n < 0 || n > std::numeric_limits<int>::max() ? -1 : static_cast<int>(n);
}

bool isDay(std::string_view date) {
    // Only the date matters here; the level count of 1 is a filler.
    const auto day = DailyChallenge::forDate(date, 1);
    // Only the canonical spelling, so that one day has one key.
    return day && day->date == date;
}

}  // namespace

// Minus one day before today is tomorrow: "2026-12-31" gives "2027-01-01". A today that does not
// parse gives an empty text, which turns the limit in ahead() off.
DailyBoard::DailyBoard(std::filesystem::path file, std::string today)
    : lastDay_(DailyChallenge::daysBefore(today, -1)),
      store_(std::move(file), "daily board", kMaxFileBytes) {
    // Loading waits for the body because read() uses both lastDay_ and days_, and days_ is
    // constructed after store_.
    store_.load([this](const nlohmann::json& doc) { return read(doc); });
}

std::optional<std::size_t> DailyBoard::read(const nlohmann::json& doc) {
    const auto days = doc.find("days");
    if (days == doc.end() || !days->is_object()) return std::nullopt;
    std::size_t skipped = 0;
    for (const auto& [date, day] : days->items()) {
        const int score = day.is_object() ? count(day, "score") : -1;
        const int gems = day.is_object() ? count(day, "gems") : -1;
        const int stars = day.is_object() ? count(day, "stars") : -1;
        // The scores are -1 when the day is not an object, so the lookup of "assisted" below is
        // reached only for objects.
        if (!isDay(date) || ahead(date) || score < 0 || gems < 0 || stars < 0 || stars > 3) {
            ++skipped;
            continue;
        }
        // Optional: a missing or non-boolean mark counts as unassisted and does not cost the day
        // its result.
        const auto assisted = day.find("assisted");
        days_[date] = {date, score, gems, stars,
                       assisted != day.end() && assisted->is_boolean() && assisted->get<bool>()};
    }
    while (days_.size() > kKeptDays) days_.erase(days_.begin());
    return skipped;
}

bool DailyBoard::record(const Entry& entry) {
    if (!isDay(entry.date)) return false;
    if (ahead(entry.date)) {
        engine::Log::warning("daily board: ", entry.date, " is more than a day after today; ",
                             "its result is not kept");
        return false;
    }
    const auto it = days_.find(entry.date);
    // A tie keeps the earlier result, along with its gems, stars and assist mark.
    if (it != days_.end() && it->second.score >= entry.score) return false;
    // A full board of later days has no room for an older one.
    if (it == days_.end() && days_.size() >= kKeptDays && entry.date < days_.begin()->first)
        return false;
    // A new day on a full board makes 401 for a moment, and the loop drops the earliest. The check
    // above ensures that this is not the entry just added.
    days_[entry.date] = entry;
    while (days_.size() > kKeptDays) days_.erase(days_.begin());
    return true;
}

bool DailyBoard::ahead(std::string_view date) const {
    // Without a today of its own (an unreadable clock) no day is too late.
    return !lastDay_.empty() && date > lastDay_;
}

std::optional<DailyBoard::Entry> DailyBoard::best(std::string_view date) const {
    const auto it = days_.find(date);
    return it == days_.end() ? std::nullopt : std::optional<Entry>(it->second);
}

std::optional<DailyBoard::Entry> DailyBoard::bestOfDays(std::string_view date, int days) const {
    // Both ends count, so 7 days ending on "2026-12-23" start at "2026-12-17". A date that does
    // not parse gives an empty text and no result.
    const std::string first = DailyChallenge::daysBefore(date, days - 1);
    if (first.empty() || days < 1) return std::nullopt;
    std::optional<Entry> top;
    // The map runs in date order and only a higher score replaces the top, so the earliest of
    // equal days wins.
    for (auto it = days_.lower_bound(first); it != days_.end() && it->first <= date; ++it)
        if (!top || it->second.score > top->score) top = it->second;
    return top;
}

bool DailyBoard::save() {
    // An object from the start, so an empty board still loads; read() refuses any other type for
    // "days".
    nlohmann::json days = nlohmann::json::object();
    for (const auto& [date, e] : days_) {
        days[date] = {{"score", e.score}, {"gems", e.gems}, {"stars", e.stars}};
        // Only when set, so a board without assists reads as it always did.
        if (e.assisted) days[date]["assisted"] = true;
    }
    return store_.save({{"days", days}});
}

}  // namespace game
