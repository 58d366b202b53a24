#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

// One JSON document kept in a file of the data folder and replaced whole on every write.
class JsonStore {
public:
    // `what` names the file's content in log lines ("leaderboard").
    JsonStore(std::filesystem::path file, std::string what);

    // The stored object; nothing when there is no file yet. A file that is not a JSON
    // object is moved aside to "<name>.corrupt" with a warning and reads as nothing.
    std::optional<nlohmann::json> load();
    // Writes `doc` atomically; false (logged once per failure streak) when it cannot.
    bool save(const nlohmann::json& doc);
    // Logs that the stored content was unusable and moves the file aside.
    void discard(const std::string& reason);

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::string what_;
    bool failureLogged_ = false;
};

}  // namespace engine
