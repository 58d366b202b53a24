// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AnalyticsManager.h"

#include <cstdint>

#include "engine/core/Engine.h"
#include "platform/AnalyticsService.h"

namespace game {

// Reports level starts and completions as two analytics events that carry the level's index,
// widened to 64 bits. The first manager to wake while the shared instance is empty takes that
// place; a later one leaves it alone.
void AnalyticsManager::awake() {
    if (!instance) instance = this;
}

void AnalyticsManager::LevelBegin(int id) {
    engine::AnalyticsService::of(engine()).sendEvent("level_start",
                                                     {{"level_index", std::int64_t{id}}});
}

void AnalyticsManager::LevelComplete(int id) {
    engine::AnalyticsService::of(engine()).sendEvent("level_complete",
                                                     {{"level_index", std::int64_t{id}}});
}

}  // namespace game
