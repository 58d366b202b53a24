// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/Assists.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace game {

namespace {

// Half the step between two offered speeds: a stored value this close is that speed.
constexpr float kSnap = 0.05f;

}  // namespace

// Tries the speeds from 1.0 down and returns the first within kSnap: 0.87 misses 1.0 by 0.13 but
// 0.9 by only 0.03, so it becomes 0.9. 0.5 matches none and gives 1.
float Assists::offeredSpeed(float speed) {
    if (!std::isfinite(speed)) return 1.0f;
    for (float offered : kSpeeds)
        if (std::fabs(speed - offered) <= kSnap) return offered;
    return 1.0f;
}

Assists Assists::read(const engine::Settings& settings) {
    Assists a;
    const float stored = settings.getFloat(kSpeedSetting, 1.0f);
    a.speed = offeredSpeed(stored);
    // A snapped value passes silently; one that fell back to full speed, such as 0.5, is logged.
    if (std::fabs(stored - a.speed) > kSnap)
        engine::Log::warning("assists: stored ", kSpeedSetting, " ", stored,
                             " is not a game speed offered; the game runs at full speed");
    a.shield = settings.getInt(kShieldSetting, 0) != 0;
    return a;
}

void Assists::store(engine::Settings& settings) const {
    // Snapped on the way out as well, so the settings only ever receive an offered speed.
    settings.setFloat(kSpeedSetting, offeredSpeed(speed));
    settings.setInt(kShieldSetting, shield ? 1 : 0);
}

std::string Assists::percent(float speed) {
    // Rounded, not cut off, because 0.7f is held slightly below 0.7 and a product just under 70
    // would read as 69%.
    return std::to_string(static_cast<int>(std::lround(speed * 100.0f))) + "%";
}

std::string Assists::label() const {
    if (!any()) return "";
    std::string text = "ASSISTS: ";
    // any() makes the same speed test, so at least one of the two parts follows the prefix.
    if (speed < 1.0f) text += percent(speed) + " SPEED";
    if (speed < 1.0f && shield) text += ", ";
    if (shield) text += "EXTRA SHIELD";
    return text;
}

std::string Assists::shareMark() const {
    if (!any()) return "";
    std::string text = "assists ";
    if (speed < 1.0f) text += percent(speed) + " speed";
    if (speed < 1.0f && shield) text += ", ";
    if (shield) text += "shield";
    return text;
}

Assists Assists::joined(const Assists& other) const {
    return {std::min(speed, other.speed), shield || other.shield};
}

}  // namespace game
