// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Settings;

// The name the player goes by on the local leaderboard: chosen in the settings, stored as a
// setting, and the system's login name until then. Whatever the file or the keyboard gave,
// the name read is one line of printable text of at most kMaxLength characters.
class PlayerName {
public:
    static constexpr const char* kSetting = "PlayerName";
    // Characters (code points): fits a leaderboard row.
    static constexpr std::size_t kMaxLength = 16;

    // The stored name, or the login name when none, or nothing usable, is stored.
    static std::string read(const Settings& settings);
    // Stores `name` cleaned; an empty or unusable one stores nothing, so the login name
    // stands. Returns the name now read.
    static std::string store(Settings& settings, std::string_view name);
    // The system's login name, cleaned; "Player" when it has none.
    static std::string systemDefault();
    // `text` as one line: broken UTF-8 and control characters out, runs of spaces made one,
    // trimmed, at most kMaxLength characters; empty when nothing is left.
    static std::string clean(std::string_view text);
};

}  // namespace engine
