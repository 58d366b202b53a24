// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/KeepAlive.h"

#include "engine/core/Engine.h"

namespace game {

void KeepAlive::awake() {
    engine::Engine& e = engine();
    if (e.findAllWithTag("GameController").size() >= 2) {
        // Switched off at once, so the managers beside this behaviour never wake up (no
        // second read of the save, no second sign-in); the object goes at the end of the
        // frame.
        object().setActive(false);
        e.destroy(object());
        return;
    }
    e.keepAcrossScenes(object());
}

}  // namespace game
