#include "platform/local/LocalLeaderboard.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

LocalLeaderboard::LocalLeaderboard(std::filesystem::path file)
    : store_(std::move(file), "leaderboard") {
    load();
}

void LocalLeaderboard::load() {
    auto doc = store_.load();
    if (!doc) return;
    auto boards = doc->find("leaderboards");
    if (boards == doc->end() || !boards->is_object()) {
        store_.discard("it has no \"leaderboards\" object");
        return;
    }
    std::size_t skipped = 0;
    for (auto& [id, list] : boards->items()) {
        if (!list.is_array()) {
            ++skipped;
            continue;
        }
        std::vector<Entry> entries;
        for (auto& e : list) {
            auto score = e.is_object() ? e.find("score") : e.end();
            if (!e.is_object() || score == e.end() || !score->is_number_integer()) {
                ++skipped;
                continue;
            }
            entries.push_back({score->get<std::int64_t>(), e.value("player", std::string()),
                               e.value("date", std::string())});
        }
        // Hand-edited files may be out of order or too long.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.score > b.score; });
        if (entries.size() > kKept) entries.resize(kKept);
        boards_[id] = std::move(entries);
    }
    if (skipped > 0)
        Log::warning("leaderboard: skipped ", skipped, " unreadable entries in ",
                     store_.file().string());
}

bool LocalLeaderboard::report(std::string_view leaderboardId, Entry entry) {
    auto& entries = boards_[std::string(leaderboardId)];
    auto at = std::upper_bound(entries.begin(), entries.end(), entry.score,
                               [](std::int64_t score, const Entry& e) { return score > e.score; });
    if (at - entries.begin() >= static_cast<std::ptrdiff_t>(kKept)) return false;
    entries.insert(at, std::move(entry));
    if (entries.size() > kKept) entries.resize(kKept);
    dirty_ = true;
    return true;
}

const std::vector<LocalLeaderboard::Entry>& LocalLeaderboard::scores(
    std::string_view leaderboardId) const {
    static const std::vector<Entry> kNone;
    auto it = boards_.find(leaderboardId);
    return it == boards_.end() ? kNone : it->second;
}

bool LocalLeaderboard::save() {
    nlohmann::json boards = nlohmann::json::object();
    for (auto& [id, entries] : boards_) {
        auto& list = boards[id] = nlohmann::json::array();
        for (auto& e : entries)
            list.push_back({{"score", e.score}, {"player", e.player}, {"date", e.date}});
    }
    if (!store_.save({{"leaderboards", boards}})) return false;
    dirty_ = false;
    return true;
}

}  // namespace engine
