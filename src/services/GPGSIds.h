// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace game {

// The ids of the leaderboard and the ten achievements registered with the game-services
// platform; the game names them only through these constants.
struct GPGSIds {
    static constexpr std::string_view leaderboard_scores = "ruvelta.leaderboard.scores";
    // The five from here to expert are unlocked by new best scores, at 200, 400, 600, 800 and
    // 1000.
    static constexpr std::string_view achievement_baby_steps = "ruvelta.achievement.baby_steps";
    static constexpr std::string_view achievement_getting_there =
        "ruvelta.achievement.getting_there";
    static constexpr std::string_view achievement_turning_pro = "ruvelta.achievement.turning_pro";
    static constexpr std::string_view achievement_pro = "ruvelta.achievement.pro";
    static constexpr std::string_view achievement_expert = "ruvelta.achievement.expert";
    // The next three are described in the catalogue as owning one, four and all eight upgrades.
    static constexpr std::string_view achievement_the_negotiator =
        "ruvelta.achievement.the_negotiator";
    static constexpr std::string_view achievement_the_educated_shopper =
        "ruvelta.achievement.the_educated_shopper";
    static constexpr std::string_view achievement_the_brand_loyalist =
        "ruvelta.achievement.the_brand_loyalist";
    // This one and the next are registered with a step count, so they fill up gradually.
    static constexpr std::string_view achievement_the_masterful =
        "ruvelta.achievement.the_masterful";
    static constexpr std::string_view achievement_boost = "ruvelta.achievement.boost";
};

}  // namespace game
