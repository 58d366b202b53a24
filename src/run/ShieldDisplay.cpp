// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/ShieldDisplay.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "run/Player.h"

namespace game {

// Polls the player each frame and passes on only changes, to the badge's count and colour and to
// the protection glow.
void ShieldDisplay::frameStep() {
    const Player* player = Player::instance.get();
    if (!player) return;
    const int shields = player->ActiveShields;
    // Text changes rebuild the label's glyphs: only when the count does.
    if (shields != shown_) {
        // Starts at -1, so a count of 0 is also written on the first frame.
        shown_ = shields;
        if (countText) countText->setText(std::to_string(shields));
        if (shieldImage) shieldImage->setColor(shields > 0 ? heldColor : emptyColor);
    }
    // Either kind of protection lights the glow, so one ending while the other lasts leaves it on.
    const bool protectedNow = player->temporarilyProtected || player->Invincible;
    engine::Object* glow = protectionGlow.get();
    if (glow && glow->activeSelf() != protectedNow) glow->setActive(protectedNow);
}

}  // namespace game
