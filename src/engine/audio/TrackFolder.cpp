/*
 * Picks the tracks out of a folder listing by name and counts those that can be decoded. The
 * listing and the count share isCandidate(), so they agree on what a track is. Only
 * playableCount() has the files themselves probed.
 */
#include "engine/audio/TrackFolder.h"

#include "engine/audio/AudioDecoder.h"

namespace engine {

bool TrackFolder::isCandidate(std::string_view fileName) {
    return fileName.find(".meta") == std::string_view::npos;
}

std::vector<std::string> TrackFolder::candidates(
    const std::vector<files::DirectoryEntry>& entries) {
    std::vector<std::string> paths;
    for (const auto& entry : entries) {
        if (!entry.isDirectory && isCandidate(entry.path.filename().string())) {
            paths.push_back(entry.path.string());
        }
    }
    return paths;
}

std::vector<std::string> TrackFolder::candidates(const std::filesystem::path& dir,
                                                 std::string* error) {
    auto entries = files::listDirectory(dir, error);
    // A failed listing returns the same empty list as a folder without tracks; only `error` tells
    // them apart.
    return entries ? candidates(*entries) : std::vector<std::string>{};
}

int TrackFolder::playableCount(const std::vector<files::DirectoryEntry>& entries,
                               const std::atomic<bool>* cancel) {
    int count = 0;
    for (const auto& path : candidates(entries)) {
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
        if (AudioDecoder::probeFile(path, cancel).empty()) ++count;
    }
    return count;
}

}  // namespace engine
