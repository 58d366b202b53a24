// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/UpgradeMarks.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "progress/DataManager.h"
#include "run/Player.h"

namespace game {

// Sets up the badges once from the saved upgrades, then follows the player every frame to update
// the cannon's cover and the extra-gem popup.
void UpgradeMarks::start() {
    const DataManager* data = DataManager::instance.get();
    float y = 0.0f;
    for (const Mark& m : marks) {
        engine::Object* badge = m.badge.get();
        if (!badge) continue;
        const bool owned = data && m.upgrade && data->playerData.*m.upgrade;
        badge->setActive(owned);
        // Skipped badges leave no gap: with a step of 80 and only the first and third owned, they
        // sit at 0 and -80.
        if (!owned) continue;
        if (auto* rect = badge->get<engine::RectTransform>()) rect->setAnchoredPosition({0.0f, y});
        y -= step;
    }
    if (engine::Object* popup = bonusGem.get()) popup->setActive(false);
}

void UpgradeMarks::frameStep() {
    const Player* player = Player::instance.get();
    if (!player) return;
    if (engine::UiImage* cover = cannonCooldown.get()) {
        const double since = time().time - player->lastShot;
        // 1 right after a shot, 0.5 halfway, and held at 0 once the cool-down is over.
        const float left =
            static_cast<float>(std::clamp(1.0 - since / Player::kCannonCooldown, 0.0, 1.0));
        cover->setFillAmount(left);
    }
    if (player->bonusGems != bonusSeen_) {
        bonusSeen_ = player->bonusGems;
        if (engine::Object* popup = bonusGem.get()) {
            // Switching off first replays a popup that is still showing.
            popup->setActive(false);
            popup->setActive(true);
        }
    }
}

}  // namespace game
