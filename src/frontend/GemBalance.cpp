// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/GemBalance.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "progress/DataManager.h"

namespace game {

namespace {

int savedGems() {
    const DataManager* data = DataManager::instance.get();
    return data ? data->playerData.Gems : 0;
}

}  // namespace

// Sets shown_ before the first frame, so the balance already saved does not count as a rise.
void GemBalance::start() {
    show(savedGems());
}

void GemBalance::frameStep() {
    const int gems = savedGems();
    if (gems != shown_) {
        // Only a rise starts the swell, and a second rise restarts it; a fall just changes the
        // number.
        if (gems > shown_) pop_ = popSeconds;
        show(gems);
    }
    if (pop_ <= 0.0f) return;
    // Real time: the menu may be over a paused run.
    pop_ = std::max(0.0f, pop_ - time().unscaledDeltaTime);
    // Falls in a straight line: with the defaults, 0.225 s left of 0.45 gives 1.125, and 0 left
    // gives exactly 1. The check avoids dividing by a popSeconds of zero.
    const float s = 1.0f + (popScale - 1.0f) * (popSeconds > 0.0f ? pop_ / popSeconds : 0.0f);
    object().setLocalScale({s, s, 1.0f});
}

void GemBalance::show(int gems) {
    shown_ = gems;
    if (engine::TextLabel* text = label.get()) text->setText(std::to_string(gems));
}

}  // namespace game
