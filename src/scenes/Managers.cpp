// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/Managers.h"

#include "engine/core/Scene.h"
#include "frontend/BackgroundHolder.h"
#include "frontend/KeepAlive.h"
#include "music/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "services/GooglePlayServices.h"
#include "services/NotificationsManager.h"

namespace game {

void Managers::build(engine::Scene& scene, const ContentLibrary& library) {
    engine::Object& controller = scene.create("GameController");
    controller.setTag("GameController");
    // First, so that a second copy is gone before its managers wake.
    controller.add<KeepAlive>();
    controller.add<LevelManager>();
    controller.add<DataManager>();
    controller.add<AdManager>();
    controller.add<GooglePlayServices>();
    controller.add<AnalyticsManager>();
    controller.add<NotificationsManager>();
    scene.create("AudioManager").add<AudioManager>();
    auto& backgrounds = scene.create("BackgroundHolder").add<BackgroundHolder>();
    backgrounds.count = static_cast<int>(ContentLibrary::kSkyMoods);
    // The library outlives every scene, and so every holder.
    backgrounds.picture = [&library](int mood) {
        return library.sky(static_cast<std::size_t>(mood));
    };
}

}  // namespace game
