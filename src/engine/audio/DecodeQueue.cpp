/*
 * Decodes files on worker threads and hands each result back through a future. add() queues a job
 * and wakes a worker, and work() takes jobs from the front until the queue stops. The mutex guards
 * the job list, the idle count and the stop flag they share.
 */
#include "engine/audio/DecodeQueue.h"

#include <algorithm>

namespace engine {

DecodeQueue::DecodeQueue(int sampleRate, std::size_t workers)
    : sampleRate_(sampleRate), maxWorkers_(std::max<std::size_t>(workers, 1)) {}

DecodeQueue::~DecodeQueue() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel_ = true;
        left.swap(jobs_);
    }
    wake_.notify_all();
    // Each queued promise gets a value, so a caller waiting on its future receives an error result
    // instead of a broken promise.
    for (Job& job : left)
        job.done.set_value({nullptr, "Decoding of " + job.path.string() + " was cancelled"});
    // Joins the workers while the mutex and queue they use still exist.
    workers_.clear();
}

std::future<DecodeResult> DecodeQueue::decode(std::filesystem::path path) {
    return add({std::move(path), {}, false});
}

std::future<DecodeResult> DecodeQueue::openStream(std::filesystem::path path) {
    return add({std::move(path), {}, true});
}

std::future<DecodeResult> DecodeQueue::add(Job job) {
    std::future<DecodeResult> result = job.done.get_future();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Workers start as the queue first needs them, and stay until the queue goes.
        if (idle_ == 0 && workers_.size() < maxWorkers_) workers_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
    return result;
}

void DecodeQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Decoding runs unlocked, so other workers and add() can go on meanwhile.
        lock.unlock();
        job.done.set_value(job.stream ? AudioDecoder::openStream(job.path, sampleRate_, &cancel_)
                                      : AudioDecoder::decodeFile(job.path, sampleRate_, &cancel_));
        lock.lock();
    }
}

}  // namespace engine
