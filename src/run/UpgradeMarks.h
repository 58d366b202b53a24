// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "progress/PlayerData.h"

namespace engine {
class Object;
class UiImage;
}  // namespace engine

namespace game {

// The heads-up marks of the upgrades the player owns, so that what was bought shows in the
// run: one small badge each, stacked from the top; the cannon's badge fills back up over its
// cool-down; a "+1" pops up whenever the gems multiplier gives an extra gem.
class UpgradeMarks : public engine::Behaviour {
    ENGINE_COMPONENT(UpgradeMarks)
public:
    struct Mark {
        bool PlayerData::*upgrade = nullptr;
        engine::Ref<engine::Object> badge;
    };

    // Scene data: every upgrade's badge, in the shop's order, and the distance between two
    // shown badges (canvas units, downwards).
    std::vector<Mark> marks;
    float step = 80.0f;
    // Covers the cannon's badge while it cools down, draining as it becomes ready.
    engine::Ref<engine::UiImage> cannonCooldown;
    // Shown afresh (its animation plays on enable) for each extra gem.
    engine::Ref<engine::Object> bonusGem;

    void start() override;
    void frameStep() override;

private:
    int bonusSeen_ = 0;
};

}  // namespace game
