#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioDecoder.h"

namespace engine {

// A few worker threads decoding files in the order they were asked for, so that a burst
// of loads never crowds out the frame's own threads.
class DecodeQueue {
public:
    DecodeQueue(int sampleRate, std::size_t workers);
    // Stops the running decodes at once; the ones still queued end with an error.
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

    std::future<DecodeResult> add(Job job);

    void work();

    int sampleRate_;
    std::size_t maxWorkers_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
    std::vector<std::jthread> workers_;
};

}  // namespace engine
