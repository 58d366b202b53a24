// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ServicesConfig.h"

#include <string>

#include "services/GPGSIds.h"

namespace game {

// Builds the catalogue that GooglePlayServices passes to the platform before activating it, and
// puts together the address of the store page. Both come from constants alone, so repeated calls
// give equal results.
engine::GameServicesCatalogue ServicesConfig::gameServicesCatalogue() {
    // Copies the id into a string of its own, as GPGSIds holds views. The step count stays 0
    // except for the last two achievements, which pass 500 and 100.
    auto one = [](std::string_view id, const char* title, const char* description, int steps = 0) {
        return engine::AchievementInfo{std::string(id), title, description, steps};
    };
    // The fields go by position. The scores in the first five descriptions have to agree with the
    // cases of scoreAchievement, which decides when they unlock.
    return {
        std::string(GPGSIds::leaderboard_scores),
        "High Scores",
        {
            one(GPGSIds::achievement_baby_steps, "Baby Steps", "Set a best score of 200"),
            one(GPGSIds::achievement_getting_there, "Getting There", "Set a best score of 400"),
            one(GPGSIds::achievement_turning_pro, "Turning Pro", "Set a best score of 600"),
            one(GPGSIds::achievement_pro, "Pro", "Set a best score of 800"),
            one(GPGSIds::achievement_expert, "Expert", "Set a best score of 1000"),
            one(GPGSIds::achievement_the_negotiator, "The Negotiator", "Buy your first upgrade"),
            one(GPGSIds::achievement_the_educated_shopper, "The Educated Shopper",
                "Own four upgrades"),
            one(GPGSIds::achievement_the_brand_loyalist, "The Brand Loyalist",
                "Own all eight upgrades"),
            one(GPGSIds::achievement_the_masterful, "The Masterful",
                "Pass close to traffic without boosting", masterfulSteps),
            one(GPGSIds::achievement_boost, "Boost", "Launch boosts", boostSteps),
        },
    };
}

std::string ServicesConfig::storePageAddress() {
    return "https://" + std::string(storeHost) + "/store/apps/details?id=" + std::string(packageId);
}

}  // namespace game
