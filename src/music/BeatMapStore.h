// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Files.h"
#include "music/BeatMap.h"

namespace game {

// The beat maps of tracks already analysed, one file each in "beatmaps/" of the data folder,
// named after the track's content (its hash and size), so a renamed or moved file keeps its
// map and a changed one gets a new one.
class BeatMapStore {
public:
    // Raised whenever the analysis would find a different map for the same file: a map
    // stored by another version is analysed again and replaced.
    static constexpr int kVersion = 1;
    // Far more than the map of the longest track the decoder keeps.
    static constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;

    explicit BeatMapStore(const std::filesystem::path& dataFolder);

    // The key of the track open as `file`: 64-bit FNV-1a of its bytes and its size. Nothing,
    // with the reason in `error`, when a read fails or `cancel` turns true.
    static std::optional<std::string> keyOf(const engine::files::ReadOnlyFile& file,
                                            const std::atomic<bool>* cancel = nullptr,
                                            std::string* error = nullptr);
    // The stored map of `key`; nothing when there is none or it was stored by another
    // version. A file that cannot be read as a map is moved aside with a warning.
    std::optional<BeatMap> load(const std::string& key) const;
    bool save(const std::string& key, const BeatMap& map) const;
    std::filesystem::path fileOf(const std::string& key) const;

    static nlohmann::json toJson(const BeatMap& map);
    // Nothing unless `doc` is a whole, consistent map of this version.
    static std::optional<BeatMap> fromJson(const nlohmann::json& doc);

private:
    std::filesystem::path folder_;
};

}  // namespace game
