// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace {

// Relaxed order is enough because the flag is only a request to stop; no other data is read on the
// strength of it. A null pointer means the work cannot be cancelled.
bool stopped(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Takes a folder's own files before entering any sub-folder, so the nearest files use up the limit
// first. `seen` and `out` are shared by the whole recursion, which makes the limit one for the
// tree, not for each folder.
void scanBelow(const std::vector<files::DirectoryEntry>& entries, int depth, TrackFolder::Scan& out,
               std::size_t& seen, const std::atomic<bool>* cancel) {
    for (const auto& entry : entries) {
        if (entry.isDirectory) continue;
        // Files that are not candidates count too, since the limit is on files looked at. Exactly
        // 5000 files leave capped false; the 5001st sets it.
        if (++seen > TrackFolder::kMaxFiles) {
            out.capped = true;
            return;
        }
        if (TrackFolder::isCandidate(entry.path.filename().string()))
            out.candidates.push_back(entry.path.string());
    }
    // The chosen folder is depth 0, so files at depth 3 are still taken but their folders are not
    // entered.
    if (depth >= TrackFolder::kMaxDepth) return;
    for (const auto& entry : entries) {
        // Checking capped here lets a limit hit deep down end the loops of every folder above it.
        // A cancelled scan keeps what it found and does not set capped.
        if (out.capped || stopped(cancel)) return;
        if (!entry.isDirectory || entry.path.filename().string().starts_with('.')) continue;
        if (auto inner = files::listDirectory(entry.path))
            scanBelow(*inner, depth + 1, out, seen, cancel);
    }
}

}  // namespace

TrackFolder::Scan TrackFolder::scan(const std::filesystem::path& dir, std::string* error,
                                    const std::atomic<bool>* cancel) {
    Scan out;
    auto entries = files::listDirectory(dir, error);
    if (!entries) return out;
    std::size_t seen = 0;
    scanBelow(*entries, 0, out, seen, cancel);
    return out;
}

int TrackFolder::playableCount(const std::vector<std::string>& paths,
                               const std::atomic<bool>* cancel, std::atomic<int>* found) {
    int count = 0;
    for (const auto& path : paths) {
        if (stopped(cancel)) break;
        // An empty string from the probe is what counts a file as playable.
        if (AudioDecoder::probeFile(path, cancel).empty()) {
            ++count;
            if (found) found->store(count, std::memory_order_relaxed);
        }
    }
    return count;
}

}  // namespace engine
