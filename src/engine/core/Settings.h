#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// Stored settings: floats, ints and strings with defaults, in one JSON file written
// whole and atomically on save. A corrupt file reads as empty and stays on disk until
// the next save replaces it.
class Settings {
public:
    Settings() = default;
    explicit Settings(std::filesystem::path file);

    float getFloat(std::string_view key, float fallback = 0.0f) const;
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

    std::filesystem::path file_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, std::string, std::less<>> strings_;
    bool dirty_ = false;
    bool failureLogged_ = false;
};

}  // namespace engine
