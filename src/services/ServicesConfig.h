#pragma once

#include <string_view>

#include "platform/GameServices.h"

namespace game {

// Configuration of the outside services, in one place: the ad service's registration and
// the leaderboard and achievements as registered with the game-services platform (their
// ids are the constants of GPGSIds).
struct ServicesConfig {
    // The game's id at the ad service.
    static constexpr std::string_view adGameId = "ruvelta-house-ads";
    // The manager initialises the ad service in test mode.
    static constexpr bool adTestMode = true;
    // Close calls to unlock "The Masterful", one step each.
    static constexpr int masterfulSteps = 500;
    // Boosts to unlock "Boost", one step each.
    static constexpr int boostSteps = 100;

    // The leaderboard and achievements as registered with the game-services platform.
    static engine::GameServicesCatalogue gameServicesCatalogue();
};

}  // namespace game
