// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/core/WorkerThread.h"
#include "platform/local/FolderListing.h"
#include "platform/local/UserMusicFolder.h"

namespace engine {

// Reads folders for the folder browser on one worker thread, so a large or slow folder
// never holds up a frame: first its listing, then how many playable tracks it and its
// sub-folders hold. When the worker cannot be started, listings are read on the caller and
// tracks not counted.
class FolderReader {
public:
    // One folder being read; the main thread polls it each frame.
    class Job {
    public:
        // The listing, once read.
        std::optional<FolderListing> listing() const;
        // The number of playable tracks, once counted (after the listing).
        std::optional<int> tracks() const;
        // The playable tracks found so far, while counting.
        int found() const { return found_.load(std::memory_order_relaxed); }
        // The count stopped at the scan's file limit.
        bool capped() const { return capped_.load(std::memory_order_relaxed); }
        // The reader gives up on it and never fills it in further.
        void cancel() { cancel_ = true; }
        bool cancelled() const { return cancel_; }

    private:
        friend class FolderReader;
        // Empty: the start folder of `start`.
        std::filesystem::path folder_;
        UserMusicFolder::Environment start_;
        std::atomic<bool> cancel_{false};
        std::atomic<int> found_{0};
        std::atomic<bool> capped_{false};
        mutable std::mutex mutex_;
        std::optional<FolderListing> listing_;
        std::optional<int> tracks_;
    };

    FolderReader() = default;
    // Cancels what is still being read and waits for the worker, a bounded time.
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // Reads `folder`. Reads still waiting are dropped: only the newest one matters.
    std::shared_ptr<Job> read(std::filesystem::path folder);
    // Finds the start folder for `env` and reads it.
    std::shared_ptr<Job> readStart(UserMusicFolder::Environment env);

private:
    // What the worker shares with the reader: a worker given up on at exit keeps it alive.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::shared_ptr<Job>> jobs;
        std::shared_ptr<Job> running;
        bool stopping = false;
    };

    std::shared_ptr<Job> queue(std::shared_ptr<Job> job);
    static void work(const std::shared_ptr<Shared>& shared);
    // The folder a job reads: the one asked for, or the music folder found from its start.
    static std::filesystem::path folderOf(const Job& job);
    static void run(Job& job);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    // Set once the worker could not be started: it is not tried again.
    bool cannotStart_ = false;
    // Started on the first read.
    WorkerThread worker_;
};

}  // namespace engine
