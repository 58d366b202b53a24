// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

namespace engine {
class Settings;
}

namespace game {

// The help a player chose for their runs: a slower game clock, and a shield at the start.
// The run, the settings panel, the result screens and the headless runs all read them here.
struct Assists {
    static constexpr const char* kSpeedSetting = "AssistSpeed";
    static constexpr const char* kShieldSetting = "AssistShield";
    // The game speeds offered, from off down.
    static constexpr std::array<float, 4> kSpeeds{1.0f, 0.9f, 0.8f, 0.7f};

    // Game seconds per real second the run's clock is scaled by; 1 is off.
    float speed = 1.0f;
    bool shield = false;

    bool any() const { return speed < 1.0f || shield; }
    // The stored choice. A speed that is not one of kSpeeds (an edited file) takes the
    // nearest offered one; one out of their range, or not a number, is off, with a log line.
    static Assists read(const engine::Settings& settings);
    void store(engine::Settings& settings) const;
    // The offered speed nearest to `speed`, or 1 when it lies outside them.
    static float offeredSpeed(float speed);
    // "80%": the speed as the player picks it.
    static std::string percent(float speed);
    // What a result says of them: "ASSISTS: 80% SPEED, EXTRA SHIELD"; empty with none.
    std::string label() const;
    // The share line's mark: "assists 80% speed, shield"; empty with none.
    std::string shareMark() const;
    // What a run held: the slowest speed either played at, and a shield if either had one.
    Assists joined(const Assists& other) const;
};

}  // namespace game
