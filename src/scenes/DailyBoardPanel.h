// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Object;
}

namespace game {

class UiKit;

// The day's board under the result screen's panel: today's best, the best of the last
// seven days, the share line and its copy button.
struct DailyBoardPanel {
    static void build(engine::Object& loseMenu, const UiKit& kit);
};

}  // namespace game
