// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/GameServices.h"

namespace game {

// Configuration of the outside services, in one place: the ad service's registration, the
// leaderboard and achievements as registered with the game-services platform (their ids
// are the constants of GPGSIds) and the game's page in the app store.
struct ServicesConfig {
    // The game's id at the ad service.
    static constexpr std::string_view adGameId = "ruvelta-house-ads";
    // The manager initialises the ad service in test mode.
    static constexpr bool adTestMode = true;
    // Close calls to unlock "The Masterful", one step each.
    static constexpr int masterfulSteps = 500;
    // Boosts to unlock "Boost", one step each.
    static constexpr int boostSteps = 100;

    // The app store's web host and the game's package id there.
    static constexpr std::string_view storeHost = "play.google.com";
    static constexpr std::string_view packageId = "net.ruvelta.game";

    // The leaderboard and achievements as registered with the game-services platform.
    static engine::GameServicesCatalogue gameServicesCatalogue();
    // The secure address of the game's store page.
    static std::string storePageAddress();
};

}  // namespace game
