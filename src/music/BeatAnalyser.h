// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/WorkerThread.h"
#include "music/BeatMap.h"

namespace game {

// Finds the beat map of a track before its Beat Run, on a worker thread, so no frame waits
// for it: the stored map of the file when the data folder holds one, else a fresh analysis,
// which is then stored. The main thread polls ready() each frame and shows progress().
class BeatAnalyser {
public:
    // Stored maps live in "beatmaps/" under `dataFolder`.
    explicit BeatAnalyser(std::filesystem::path dataFolder);
    // Cancels a running analysis and waits for the worker a bounded time.
    ~BeatAnalyser();
    BeatAnalyser(const BeatAnalyser&) = delete;
    BeatAnalyser& operator=(const BeatAnalyser&) = delete;

    // Starts on `trackPath` without waiting; an analysis still running for an earlier
    // request is cancelled and its result never shows. When no worker can be started, the
    // track is analysed on the caller.
    void request(const std::filesystem::path& trackPath);
    // The last request has finished, with a map or an error.
    bool ready() const;
    // 0..1 of the last request, for the ring; 1 once ready.
    float progress() const;
    // Once ready: the map (empty, hasBeat() false, for a track without a beat to follow),
    // or nothing when the file could not be read or decoded (error() says why).
    std::optional<BeatMap> result() const;
    // Why there is no map; empty while running and on success.
    std::string error() const;
    // The map came from the store, not from a new analysis.
    bool fromStore() const;

    // The whole job on the caller: the stored map, or an analysis that is then stored. For
    // headless runs and tests. `fromStore`, when given, tells which it was.
    static std::optional<BeatMap> analyseNow(const std::filesystem::path& trackPath,
                                             const std::filesystem::path& dataFolder,
                                             std::string* error = nullptr,
                                             bool* fromStore = nullptr);

private:
    // One request; the worker fills it, the main thread reads it.
    struct Job {
        std::filesystem::path track;
        std::atomic<bool> cancel{false};
        std::atomic<float> progress{0.0f};
        std::atomic<bool> done{false};
        mutable std::mutex mutex;
        std::optional<BeatMap> map;
        std::string error;
        bool fromStore = false;
    };
    // What the worker shares with the analyser: a worker given up on at exit keeps it alive.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::shared_ptr<Job> next;
        bool stopping = false;
    };

    struct Outcome {
        std::optional<BeatMap> map;
        std::string error;
        bool fromStore = false;
    };

    static void work(const std::shared_ptr<Shared>& shared, const std::filesystem::path& folder,
                     const std::stop_token& stop);
    static void run(Job& job, const std::filesystem::path& folder);
    // The stored map of `track` or a new one, stored; `progress` rises from 0 to 1.
    static Outcome analyse(const std::filesystem::path& track, const std::filesystem::path& folder,
                           const std::atomic<bool>* cancel, std::atomic<float>* progress);
    static std::optional<BeatMap> decode(const engine::files::ReadOnlyFile& file,
                                         const std::filesystem::path& track,
                                         const std::atomic<bool>* cancel,
                                         std::atomic<float>* progress, std::string& error);

    std::filesystem::path dataFolder_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::shared_ptr<Job> job_;
    // Set once the worker could not be started: it is not tried again.
    bool cannotStart_ = false;
    // Started on the first request.
    engine::WorkerThread worker_;
};

}  // namespace game
