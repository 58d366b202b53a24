// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/JsonStore.h"

namespace engine {

// The player's progress on each achievement, kept in a JSON file in the data folder.
class LocalAchievements {
public:
    struct Progress {
        int steps = 0;
        bool unlocked = false;
        // UTC, ISO 8601; empty while locked.
        std::string unlockedAt;
    };

    explicit LocalAchievements(std::filesystem::path file);

    // Unlocks at once; an incremental one (totalSteps > 0) gets all its steps.
    void unlock(std::string_view id, int totalSteps, const std::string& date);
    // Adds steps, unlocking at `totalSteps`; steps never pass the total.
    void increment(std::string_view id, int steps, int totalSteps, const std::string& date);
    // Raises an incremental achievement to `percent` of its steps; progress never goes back.
    void setPercent(std::string_view id, double percent, int totalSteps, const std::string& date);
    // Locked with no steps when nothing is recorded.
    Progress progress(std::string_view id) const;

    bool dirty() const { return dirty_; }
    bool save();

private:
    // Far above what ten achievements could ever fill.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    void load();
    std::optional<std::size_t> read(const nlohmann::json& doc);
    void setSteps(std::string_view id, int steps, int totalSteps, const std::string& date);

    JsonStore store_;
    std::map<std::string, Progress, std::less<>> progress_;
    bool dirty_ = false;
};

}  // namespace engine
