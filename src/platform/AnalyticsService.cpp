// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AnalyticsService.h"

#include "engine/core/Engine.h"
#include "platform/local/LocalAnalytics.h"

namespace engine {

// Looks the analytics service up on each call: the front of the engine's list, or LocalAnalytics
// when it is empty.
AnalyticsService& AnalyticsService::of(Engine& engine) {
    auto installed = engine.servicesOf<AnalyticsService>();
    if (!installed.empty()) return *installed.front();
    return engine.service<LocalAnalytics>();
}

}  // namespace engine
