// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "progress/SavedList.h"

namespace game {

// The one saved player record. Field names and order are those of the save file; the
// initial values are the record of a first start.
struct PlayerData {
    int currentLevel = 1;
    int unlockedLevel = 1;
    int HighestScore = 0;
    int Gems = 0;
    bool InitialShield = false;
    bool DoubleShield = false;
    bool BoostDuration = false;
    bool PowerupCollection = false;
    bool BoostingCombo = false;
    bool GemsMultiplier = false;
    bool ComboProtector = false;
    bool Cannon = false;
    // Car names in order of purchase.
    SavedList<std::string> purchasedCars;
    std::string selectedCar = "Default Car";
    // Entry k - 1 holds the hits of the last completion of level k.
    SavedList<int> levelHits;

    // `balance` + `amount`, held within int instead of wrapping round.
    static int heldSum(std::int64_t balance, std::int64_t amount) {
        constexpr std::int64_t kMin = std::numeric_limits<int>::min();
        constexpr std::int64_t kMax = std::numeric_limits<int>::max();
        return static_cast<int>(std::clamp(balance + amount, kMin, kMax));
    }
    // Adds `amount` to `Gems` by `heldSum`; every addition to the balance (a pickup, a
    // reward, an ad, the cheat) goes through here.
    void addGems(std::int64_t amount) { Gems = heldSum(Gems, amount); }

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace game
