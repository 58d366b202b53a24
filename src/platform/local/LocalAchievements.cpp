// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalAchievements.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace engine {

// Keeps the steps and unlock state of each achievement in memory, filled from a JSON file on
// construction and written back by save(). unlock(), increment() and setPercent() turn their input
// into an absolute step count and pass it to setSteps(), which holds the rules: steps only rise,
// and an unlocked entry is not changed again. Changes set dirty_, as does a load that had to skip
// something. Nothing here saves by itself; the owner calls save().
LocalAchievements::LocalAchievements(std::filesystem::path file)
    : store_(std::move(file), "achievements", kMaxFileBytes) {
    load();
}

void LocalAchievements::load() {
    store_.load([this](const nlohmann::json& doc) { return read(doc); });
}

// Returns nothing when the document lacks an "achievements" object, and otherwise how many entries
// and fields were unreadable. A missing field is not counted. With "steps" as text and "unlocked"
// true, the entry loads as unlocked with 0 steps and adds one to the count.
std::optional<std::size_t> LocalAchievements::read(const nlohmann::json& doc) {
    auto all = doc.find("achievements");
    if (all == doc.end() || !all->is_object()) return std::nullopt;
    std::size_t skipped = 0;
    for (auto& [id, e] : all->items()) {
        if (!e.is_object()) {
            ++skipped;
            continue;
        }
        // Each field on its own: one that cannot be read keeps its default.
        Progress p;
        if (auto steps = e.find("steps"); steps != e.end()) {
            // A count that does not fit is refused rather than cut down.
            const bool fits = steps->is_number_unsigned()
                                  ? steps->get<std::uint64_t>() <= INT_MAX
                                  : steps->is_number_integer() && steps->get<std::int64_t>() >= 0 &&
                                        steps->get<std::int64_t>() <= INT_MAX;
            if (fits)
                p.steps = static_cast<int>(steps->get<std::int64_t>());
            else
                ++skipped;
        }
        if (auto unlocked = e.find("unlocked"); unlocked != e.end()) {
            if (unlocked->is_boolean())
                p.unlocked = unlocked->get<bool>();
            else
                ++skipped;
        }
        if (auto at = e.find("unlockedAt"); at != e.end()) {
            if (auto text = JsonStore::text(*at))
                p.unlockedAt = std::move(*text);
            else
                ++skipped;
        }
        progress_[id] = std::move(p);
    }
    // Written back soon without what was skipped, so the copy is kept once, not at every start.
    if (skipped > 0) dirty_ = true;
    return skipped;
}

void LocalAchievements::setSteps(std::string_view id, int steps, int totalSteps,
                                 const std::string& date) {
    Progress p = progress(id);
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs its bounds
    // in order.
    int capped = std::clamp(steps, 0, std::max(totalSteps, 0));
    // With 4 of 10 steps recorded, a call for 3 changes nothing. Reaching the total passes even
    // when the steps do not rise: 7 recorded steps against a total now of 5 still unlock, and so
    // does a total of 0, where both sides are 0.
    if (p.unlocked || (capped <= p.steps && capped < totalSteps)) return;
    p.steps = std::max(p.steps, capped);
    if (p.steps >= totalSteps) {
        p.unlocked = true;
        p.unlockedAt = date;
    }
    progress_[std::string(id)] = p;
    dirty_ = true;
}

void LocalAchievements::unlock(std::string_view id, int totalSteps, const std::string& date) {
    setSteps(id, std::max(totalSteps, 0), totalSteps, date);
}

void LocalAchievements::increment(std::string_view id, int steps, int totalSteps,
                                  const std::string& date) {
    // A total of 0 has to stop here, because setSteps() would take it as reached and unlock.
    if (steps <= 0 || totalSteps <= 0) return;
    // Wide enough that a huge increment cannot overflow.
    long long sum = static_cast<long long>(progress(id).steps) + steps;
    // The sum is cut to the total before it is narrowed to int: 7 steps plus 5 with a total of 10
    // gives 10.
    setSteps(id, static_cast<int>(std::min<long long>(sum, totalSteps)), totalSteps, date);
}

void LocalAchievements::setPercent(std::string_view id, double percent, int totalSteps,
                                   const std::string& date) {
    // Written as a negation so that NaN is turned away too.
    if (!(percent > 0.0)) return;
    // A one-step achievement has no partial progress.
    if (totalSteps <= 0) {
        if (percent >= 100.0) unlock(id, totalSteps, date);
        return;
    }
    double fraction = std::min(percent, 100.0) / 100.0;
    // Rounding down keeps an achievement locked until it is really complete: 99.9 percent of 10
    // steps is 9, and only 100 percent gives 10.
    setSteps(id, static_cast<int>(std::floor(fraction * totalSteps)), totalSteps, date);
}

LocalAchievements::Progress LocalAchievements::progress(std::string_view id) const {
    auto it = progress_.find(id);
    return it == progress_.end() ? Progress{} : it->second;
}

// dirty_ is cleared only after a successful write, so a failed one leaves the changes marked for
// another try.
bool LocalAchievements::save() {
    nlohmann::json all = nlohmann::json::object();
    for (auto& [id, p] : progress_)
        all[id] = {{"steps", p.steps},
                   {"unlocked", p.unlocked},
                   {"unlockedAt", JsonStore::bytes(p.unlockedAt)}};
    if (!store_.save({{"achievements", all}})) return false;
    dirty_ = false;
    return true;
}

}  // namespace engine
