// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "progress/PlayerData.h"

// The records the expected save files in tests/fixtures/nrbf were written from, built the
// way the generator builds them.
namespace savefixtures {

// Pairs stored save files with the records they hold, and gives tests a folder to write in. The
// fixture function reads a whole file below RUVELTA_FIXTURES; a failed read marks the test as
// failed but still returns an empty vector, so the caller runs on and must cope with no bytes. The
// record builders return a fresh object at each call, so a test may change its own freely.
inline std::vector<std::uint8_t> fixture(const std::string& name) {
    auto bytes = engine::files::readFile(std::filesystem::path(RUVELTA_FIXTURES) / "nrbf" / name);
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

inline game::PlayerData full() {
    game::PlayerData data;
    data.currentLevel = 7;
    data.unlockedLevel = 41;
    data.HighestScore = 123456;
    data.Gems = 98765;
    data.InitialShield = true;
    data.BoostDuration = true;
    data.Cannon = true;
    // Order, repeats and non-ASCII text are part of what the expected file holds, so a tidier list
    // would no longer match it.
    data.purchasedCars.push_back("Red Car");
    data.purchasedCars.push_back("Ünïcødé 車");
    data.purchasedCars.push_back("Red Car");
    data.purchasedCars.push_back("Red Car");
    data.purchasedCars.push_back("Blue Car");
    data.selectedCar = "Ünïcødé 車";
    data.levelHits.push_back(0);
    data.levelHits.push_back(3);
    data.levelHits.push_back(5);
    // Overwrites in place: the hits go from 0, 3, 5 to 0, 1, 5.
    data.levelHits.set(1, 1);
    return data;
}

inline game::PlayerData many() {
    game::PlayerData data;
    data.currentLevel = 40;
    data.unlockedLevel = 41;
    data.HighestScore = INT32_MAX;
    data.Gems = INT32_MIN;
    data.InitialShield = data.DoubleShield = data.BoostDuration = data.PowerupCollection = true;
    data.BoostingCombo = data.GemsMultiplier = data.ComboProtector = data.Cannon = true;
    // The second name is 150 + 10 = 160 bytes long. NRBF writes string lengths in 7-bit groups, so
    // a length above 127 needs a second prefix byte.
    for (std::string car : {std::string("Police Car"), std::string(150, 'L') + " Limousine",
                            std::string(), std::string("Bus"), std::string("Пожарная машина"),
                            std::string("Пожарная машина"), std::string("🚗 Emoji Car")}) {
        data.purchasedCars.push_back(car);
    }
    data.selectedCar = "Bus";
    for (int i = 0; i < 40; ++i) data.levelHits.push_back(i % 7);
    return data;
}

inline game::PlayerData roomy() {
    game::PlayerData data;
    data.purchasedCars = game::SavedList<std::string>({"Van"}, 300, 1);
    data.levelHits = game::SavedList<int>({}, 10, 0);
    data.selectedCar = "Van";
    return data;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("ruvelta-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports a failure without throwing; an exception leaving a
        // destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace savefixtures
