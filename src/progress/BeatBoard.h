// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ContentHash.h"
#include "engine/core/Files.h"
#include "engine/core/JsonStore.h"

namespace game {

// The player's best Beat Run of each track and difficulty, kept in "beatBoard.json" in the
// data folder. A track is known by a hash of its bytes and its size, the key its beat map is
// stored under, so a file renamed or moved keeps its results and an edited one starts afresh.
class BeatBoard {
public:
    struct Entry {
        int score = 0;
        int stars = 0;
        // "YYYY-MM-DD", the day of the run (UTC).
        std::string date;
    };
    static constexpr const char* kFile = "beatBoard.json";
    // Tracks kept: those played longest ago leave the file first.
    static constexpr std::size_t kKeptTracks = 2000;

    // Hashes a track's bytes a share at a time, so a long list of files is keyed over several
    // frames instead of in one stall.
    class KeyReader {
    public:
        explicit KeyReader(const std::filesystem::path& track);
        // Hashes up to `bytes` more; true once done (with a key or an error).
        bool step(std::size_t bytes);
        bool done() const { return done_; }
        // The key once done; empty when the file could not be read (error() says why).
        const std::string& key() const { return key_; }
        const std::string& error() const { return error_; }

    private:
        std::unique_ptr<engine::files::ReadOnlyFile> file_;
        engine::ContentHash hash_;
        bool done_ = false;
        std::string key_;
        std::string error_;
    };
    // The whole key at once; empty when the file cannot be read.
    static std::string trackKey(const std::filesystem::path& track, std::string* error = nullptr);

    explicit BeatBoard(std::filesystem::path file);

    // Keeps the run when it beats the best of its track and difficulty (a higher score, or
    // the same score with more stars); true when it did. A key or difficulty that is empty,
    // or counts out of range, are refused.
    bool record(const std::string& key, std::string_view difficulty, const Entry& run);
    std::optional<Entry> best(std::string_view key, std::string_view difficulty) const;
    bool save();

private:
    static constexpr std::size_t kMaxFileBytes = 4 << 20;
    using Results = std::map<std::string, Entry, std::less<>>;

    std::optional<std::size_t> read(const nlohmann::json& doc);
    void trim();

    engine::JsonStore store_;
    // By key, then by difficulty.
    std::map<std::string, Results, std::less<>> tracks_;
};

}  // namespace game
