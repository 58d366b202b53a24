// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Object;
}

namespace game {

class UiKit;

// The day's card over the start of a challenge ("DailyIntro": the date, the level, the
// track, the time to the next challenge and "Press anything to start") and the countdown
// after it ("DailyCountdown"), both run by a DailyIntro on the card's screen. Returns the
// card's screen.
struct DailyIntroPanel {
    static engine::Object& build(engine::Object& canvas, const UiKit& kit);
};

}  // namespace game
