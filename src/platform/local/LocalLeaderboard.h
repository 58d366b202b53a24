// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonStore.h"

namespace engine {

// The best scores of each leaderboard, kept in a JSON file in the data folder.
class LocalLeaderboard {
public:
    // Scores kept per leaderboard.
    static constexpr std::size_t kKept = 50;

    struct Entry {
        std::int64_t score = 0;
        std::string player;
        // UTC, ISO 8601.
        std::string date;
    };

    explicit LocalLeaderboard(std::filesystem::path file);

    // Adds a score; false when it is not among the best kept.
    bool report(std::string_view leaderboardId, Entry entry);
    // Best first; an earlier score stays above a later equal one.
    const std::vector<Entry>& scores(std::string_view leaderboardId) const;

    bool dirty() const { return dirty_; }
    bool save();

private:
    // Larger than fifty scores of many leaderboards could ever make.
    static constexpr std::size_t kMaxFileBytes = 4 << 20;

    void load();
    std::optional<std::size_t> read(const nlohmann::json& doc);
    // One stored score; nothing when it has none that fits. Adds to `skipped` what it
    // could not read.
    static std::optional<Entry> readEntry(const nlohmann::json& e, std::size_t& skipped);

    JsonStore store_;
    std::map<std::string, std::vector<Entry>, std::less<>> boards_;
    bool dirty_ = false;
};

}  // namespace engine
