// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Files.h"

namespace engine {

// Which files of a player's music folder count as tracks: every file in the folder or in
// its visible sub-folders (albums under an artist) whose name does not contain ".meta", and
// of those the playable ones are the files that decode.
class TrackFolder {
public:
    // Levels of sub-folders a scan goes below the folder: artist, album, disc.
    static constexpr int kMaxDepth = 3;
    // Files a scan looks at, so that a whole disk chosen by mistake still ends quickly.
    static constexpr std::size_t kMaxFiles = 5000;

    // What a scan of a folder found.
    struct Scan {
        // Full paths: the folder's own candidates in listing order, then each sub-folder's.
        std::vector<std::string> candidates;
        // It stopped at kMaxFiles.
        bool capped = false;
    };

    // Whether a file of this name is a track candidate. Only the name counts, so a folder
    // called "my.metadata" still holds tracks.
    static bool isCandidate(std::string_view fileName);
    // The full paths of the candidates among `entries`, in their order.
    static std::vector<std::string> candidates(const std::vector<files::DirectoryEntry>& entries);
    // The candidates in `dir` and its sub-folders down to kMaxDepth levels, hidden folders
    // left out; empty, with the reason in `error`, when `dir` itself cannot be listed (a
    // sub-folder that cannot is passed over). Stops early once `cancel` reads true.
    static Scan scan(const std::filesystem::path& dir, std::string* error = nullptr,
                     const std::atomic<bool>* cancel = nullptr);
    static std::vector<std::string> candidates(const std::filesystem::path& dir,
                                               std::string* error = nullptr) {
        return scan(dir, error).candidates;
    }
    // How many of `paths` would decode, probed without decoding them; `found` follows the
    // count as it grows. Stops early (with the count so far) once `cancel` reads true.
    static int playableCount(const std::vector<std::string>& paths,
                             const std::atomic<bool>* cancel = nullptr,
                             std::atomic<int>* found = nullptr);
    static int playableCount(const std::vector<files::DirectoryEntry>& entries,
                             const std::atomic<bool>* cancel = nullptr) {
        return playableCount(candidates(entries), cancel);
    }
};

}  // namespace engine
