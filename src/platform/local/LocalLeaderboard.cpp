// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalLeaderboard.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine {

// Keeps a list of scores per leaderboard id, sorted from high to low and cut to kKept. The
// constructor fills the lists from the JSON store, dropping what it cannot read. report() then
// works in memory and sets dirty_, and the file changes when the owner calls save().
LocalLeaderboard::LocalLeaderboard(std::filesystem::path file)
    : store_(std::move(file), "leaderboard", kMaxFileBytes) {
    load();
}

void LocalLeaderboard::load() {
    store_.load([this](const nlohmann::json& doc) { return read(doc); });
}

// Returns nothing when the document has no "leaderboards" object, otherwise the number of parts
// left out.
std::optional<std::size_t> LocalLeaderboard::read(const nlohmann::json& doc) {
    auto boards = doc.find("leaderboards");
    if (boards == doc.end() || !boards->is_object()) return std::nullopt;
    std::size_t skipped = 0;
    for (auto& [id, list] : boards->items()) {
        if (!list.is_array()) {
            ++skipped;
            continue;
        }
        std::vector<Entry> entries;
        for (auto& e : list) {
            if (auto entry = readEntry(e, skipped)) entries.push_back(std::move(*entry));
        }
        // Hand-edited files may be out of order or too long.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.score > b.score; });
        // Cut after sorting, so the lowest scores are the ones lost.
        if (entries.size() > kKept) entries.resize(kKept);
        boards_[id] = std::move(entries);
    }
    // Written back soon without what was skipped, so the copy is kept once, not at every start.
    if (skipped > 0) dirty_ = true;
    return skipped;
}

std::optional<LocalLeaderboard::Entry> LocalLeaderboard::readEntry(const nlohmann::json& e,
                                                                   std::size_t& skipped) {
    auto score = e.is_object() ? e.find("score") : e.end();
    // A score that does not fit in 64 signed bits is refused rather than wrapped.
    if (!e.is_object() || score == e.end() || !score->is_number_integer() ||
        (score->is_number_unsigned() && score->get<std::uint64_t>() > INT64_MAX)) {
        ++skipped;
        return std::nullopt;
    }
    Entry entry{score->get<std::int64_t>(), {}, {}};
    // Both texts are optional: a missing one stays empty and is not counted, an unreadable one is
    // counted, and the score is kept either way.
    for (auto [name, field] : {std::pair{"player", &entry.player}, {"date", &entry.date}}) {
        auto value = e.find(name);
        if (value == e.end()) continue;
        if (auto text = JsonStore::text(*value))
            *field = std::move(*text);
        else
            ++skipped;
    }
    return entry;
}

bool LocalLeaderboard::report(std::string_view leaderboardId, Entry entry) {
    auto& entries = boards_[std::string(leaderboardId)];
    // Finds the first entry with a lower score. With 90, 70, 70, 50 stored, a new 70 goes to index
    // 3, behind its equals.
    auto at = std::upper_bound(entries.begin(), entries.end(), entry.score,
                               [](std::int64_t score, const Entry& e) { return score > e.score; });
    // With 50 entries stored, a score that does not beat the last lands at index 50 and is
    // refused, leaving dirty_ untouched.
    if (at - entries.begin() >= static_cast<std::ptrdiff_t>(kKept)) return false;
    entries.insert(at, std::move(entry));
    if (entries.size() > kKept) entries.resize(kKept);
    dirty_ = true;
    return true;
}

const std::vector<LocalLeaderboard::Entry>& LocalLeaderboard::scores(
    std::string_view leaderboardId) const {
    // Lets an unknown id return a reference without adding a board. A later report() can
    // invalidate iterators into a returned list.
    static const std::vector<Entry> kNone;
    auto it = boards_.find(leaderboardId);
    return it == boards_.end() ? kNone : it->second;
}

bool LocalLeaderboard::save() {
    nlohmann::json boards = nlohmann::json::object();
    for (auto& [id, entries] : boards_) {
        auto& list = boards[id] = nlohmann::json::array();
        for (auto& e : entries)
            list.push_back({{"score", e.score},
                            {"player", JsonStore::bytes(e.player)},
                            {"date", JsonStore::bytes(e.date)}});
    }
    // dirty_ stays set after a failed save, so the owner can see there is still something to
    // write.
    if (!store_.save({{"leaderboards", boards}})) return false;
    dirty_ = false;
    return true;
}

}  // namespace engine
