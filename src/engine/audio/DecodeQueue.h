// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/WorkerThread.h"

namespace engine {

// A few worker threads decoding files in the order they were asked for, so that a burst
// of loads never crowds out the frame's own threads. When no worker can be started, files
// are decoded on the caller instead.
class DecodeQueue {
public:
    DecodeQueue(int sampleRate, std::size_t workers);
    // Stops the running decodes, waiting for them only a bounded time; the ones still queued
    // end with an error.
    ~DecodeQueue();
    DecodeQueue(const DecodeQueue&) = delete;
    DecodeQueue& operator=(const DecodeQueue&) = delete;

    // Queues `path`; the future holds its clip or the reason there is none.
    std::future<DecodeResult> decode(std::filesystem::path path);
    // Queues opening `path` for streaming (AudioDecoder::openStream).
    std::future<DecodeResult> openStream(std::filesystem::path path);

private:
    struct Job {
        std::filesystem::path path;
        std::promise<DecodeResult> done;
        bool stream = false;
    };
    // What the workers share with the queue: a worker given up on at exit keeps it alive.
    struct Shared {
        explicit Shared(int rate) : sampleRate(rate) {}
        const int sampleRate;
        std::atomic<bool> cancel{false};
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> jobs;
        std::size_t idle = 0;
        bool stopping = false;
    };

    std::future<DecodeResult> add(Job job);
    // A worker when one is wanted and can be started; false when there is none at all.
    bool haveWorker();
    static void work(const std::shared_ptr<Shared>& shared);
    static void run(Job& job, const Shared& shared);

    std::size_t maxWorkers_;
    std::shared_ptr<Shared> shared_;
    // Set once a worker could not be started: no more are tried, nor logged.
    bool cannotStart_ = false;
    std::vector<WorkerThread> workers_;
};

}  // namespace engine
