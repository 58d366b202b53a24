// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/JsonStore.h"

namespace engine {

// Stored settings: floats, ints and strings with defaults, in one JSON file written
// whole and atomically on save. A file that cannot be used is set aside (never lost) and
// reads as empty; values of the wrong type or out of range are skipped, the rest kept, and
// sections it does not know are written back as they were.
class Settings {
public:
    Settings() = default;
    explicit Settings(std::filesystem::path file);

    float getFloat(std::string_view key, float fallback = 0.0f) const;
    // A stored value clamped to [min, max]; `fallback` as it is when there is none.
    float getFloat(std::string_view key, float fallback, float min, float max) const;
    int getInt(std::string_view key, int fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    void setFloat(std::string_view key, float value);
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    // Writes the file; false (logged once per failure streak) when it cannot.
    bool save();
    // Saves only when something changed since the last save.
    bool saveIfChanged();

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    // Takes every value of the right type and range; returns how many it skipped.
    std::optional<std::size_t> read(const nlohmann::json& doc);

    // Settings are a few hundred bytes; a larger file is not ours.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    std::filesystem::path file_;
    JsonStore store_{{}, "settings", kMaxFileBytes};
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, std::string, std::less<>> strings_;
    // The file's other sections, by name.
    nlohmann::json others_ = nlohmann::json::object();
    bool dirty_ = false;
};

}  // namespace engine
