#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Files.h"

namespace engine {

// Which files of a player's music folder count as tracks: every file directly in the
// folder (never in its sub-folders) whose name does not contain ".meta", and of those the
// playable ones are the files that decode.
class TrackFolder {
public:
    // Whether a file of this name is a track candidate. Only the name counts, so a folder
    // called "my.metadata" still holds tracks.
    static bool isCandidate(std::string_view fileName);
    // The full paths of the candidates among `entries`, in their order.
    static std::vector<std::string> candidates(const std::vector<files::DirectoryEntry>& entries);
    // The candidates directly in `dir`; empty, with the reason in `error`, when it cannot be
    // listed.
    static std::vector<std::string> candidates(const std::filesystem::path& dir,
                                               std::string* error = nullptr);
    // How many candidates among `entries` would decode, probed without decoding them; stops
    // early (with the count so far) once `cancel` reads true.
    static int playableCount(const std::vector<files::DirectoryEntry>& entries,
                             const std::atomic<bool>* cancel = nullptr);
};

}  // namespace engine
