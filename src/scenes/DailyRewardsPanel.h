// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Button;
class DailyRewards;
class Object;
class Scene;
}  // namespace engine

namespace game {

class UiKit;

// The daily-rewards calendar of the menu: the calendar with its week of gem rewards, the
// claim handlers that pay them, the calendar's screen ("DailyRewards" on the canvas,
// closed) and the REWARDS button that opens it, badged while a reward waits.
struct DailyRewardsPanel {
    engine::DailyRewards* calendar = nullptr;
    engine::Object* screen = nullptr;
    engine::Button* openButton = nullptr;

    // `buttons` holds the menu's buttons; the screen goes on `canvas`.
    static DailyRewardsPanel build(engine::Scene& scene, engine::Object& canvas,
                                   engine::Object& buttons, const UiKit& kit);
};

}  // namespace game
