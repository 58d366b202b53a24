#include "platform/local/LocalAchievements.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

LocalAchievements::LocalAchievements(std::filesystem::path file)
    : store_(std::move(file), "achievements") {
    load();
}

void LocalAchievements::load() {
    auto doc = store_.load();
    if (!doc) return;
    auto all = doc->find("achievements");
    if (all == doc->end() || !all->is_object()) {
        store_.discard("it has no \"achievements\" object");
        return;
    }
    std::size_t skipped = 0;
    for (auto& [id, e] : all->items()) {
        auto steps = e.is_object() ? e.find("steps") : e.end();
        auto unlocked = e.is_object() ? e.find("unlocked") : e.end();
        if (!e.is_object() || steps == e.end() || !steps->is_number_integer() ||
            unlocked == e.end() || !unlocked->is_boolean()) {
            ++skipped;
            continue;
        }
        progress_[id] = {std::max(0, steps->get<int>()), unlocked->get<bool>(),
                         e.value("unlockedAt", std::string())};
    }
    if (skipped > 0)
        Log::warning("achievements: skipped ", skipped, " unreadable entries in ",
                     store_.file().string());
}

void LocalAchievements::setSteps(std::string_view id, int steps, int totalSteps,
                                 const std::string& date) {
    Progress p = progress(id);
    int capped = std::clamp(steps, 0, std::max(totalSteps, 0));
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
    if (steps <= 0 || totalSteps <= 0) return;
    // Wide enough that a huge increment cannot overflow.
    long long sum = static_cast<long long>(progress(id).steps) + steps;
    setSteps(id, static_cast<int>(std::min<long long>(sum, totalSteps)), totalSteps, date);
}

void LocalAchievements::setPercent(std::string_view id, double percent, int totalSteps,
                                   const std::string& date) {
    if (!(percent > 0.0)) return;
    // A one-step achievement has no partial progress.
    if (totalSteps <= 0) {
        if (percent >= 100.0) unlock(id, totalSteps, date);
        return;
    }
    double fraction = std::min(percent, 100.0) / 100.0;
    setSteps(id, static_cast<int>(std::floor(fraction * totalSteps)), totalSteps, date);
}

LocalAchievements::Progress LocalAchievements::progress(std::string_view id) const {
    auto it = progress_.find(id);
    return it == progress_.end() ? Progress{} : it->second;
}

bool LocalAchievements::save() {
    nlohmann::json all = nlohmann::json::object();
    for (auto& [id, p] : progress_)
        all[id] = {{"steps", p.steps}, {"unlocked", p.unlocked}, {"unlockedAt", p.unlockedAt}};
    if (!store_.save({{"achievements", all}})) return false;
    dirty_ = false;
    return true;
}

}  // namespace engine
