// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Reports level starts and completions to the analytics service.
class AnalyticsManager : public engine::Behaviour {
    ENGINE_COMPONENT(AnalyticsManager)
public:
    // The one active manager.
    inline static engine::Ref<AnalyticsManager> instance;

    void awake() override;

    // Sends "level_start" with "level_index" = `id`.
    void LevelBegin(int id);
    // Sends "level_complete" with "level_index" = `id`.
    void LevelComplete(int id);
};

}  // namespace game
