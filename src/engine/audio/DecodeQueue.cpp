// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/DecodeQueue.h"

#include <algorithm>

namespace engine {

// Decodes audio files on worker threads, handing each result back through a future. add() queues a
// job under the shared mutex and wakes a worker, which takes the oldest job and runs it unlocked;
// with no worker at all, the caller runs it. Workers hold their own reference to Shared, so it
// outlives the queue if one of them does.
DecodeQueue::DecodeQueue(int sampleRate, std::size_t workers)
    : maxWorkers_(std::max<std::size_t>(workers, 1)),
      shared_(std::make_shared<Shared>(sampleRate)) {}

DecodeQueue::~DecodeQueue() {
    std::deque<Job> left;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->cancel = true;
        // Taken out under the lock so that no worker can start them; their promises are then
        // fulfilled without holding it.
        left.swap(shared_->jobs);
    }
    shared_->wake.notify_all();
    for (Job& job : left)
        job.done.set_value({nullptr, "Decoding of " + job.path.string() + " was cancelled"});
    // One wait for all of them: a decode stuck on a slow disk never holds the exit long.
    const auto deadline = WorkerThread::Clock::now() + WorkerThread::kExitWait;
    for (WorkerThread& worker : workers_) worker.stop(deadline);
}

std::future<DecodeResult> DecodeQueue::decode(std::filesystem::path path) {
    return add({std::move(path), {}, false});
}

std::future<DecodeResult> DecodeQueue::openStream(std::filesystem::path path) {
    return add({std::move(path), {}, true});
}

// Call with the shared mutex held: it guards the idle count, and a worker started here cannot look
// for jobs until add() has queued one and let go.
bool DecodeQueue::haveWorker() {
    // Workers start as the queue first needs them, and stay until the queue goes.
    if (!cannotStart_ && shared_->idle == 0 && workers_.size() < maxWorkers_) {
        WorkerThread worker;
        // Captures the shared state rather than `this`, because the thread may outlive the queue.
        if (worker.start("Audio decoding", [shared = shared_](std::stop_token) { work(shared); }))
            workers_.push_back(std::move(worker));
        else
            cannotStart_ = true;
    }
    return !workers_.empty();
}

std::future<DecodeResult> DecodeQueue::add(Job job) {
    // Taken first, because the job and its promise are moved into the queue below.
    std::future<DecodeResult> result = job.done.get_future();
    {
        std::unique_lock lock(shared_->mutex);
        if (!haveWorker()) {
            // Slower for the frame, but the sound still comes.
            lock.unlock();
            run(job, *shared_);
            return result;
        }
        shared_->jobs.push_back(std::move(job));
    }
    shared_->wake.notify_one();
    return result;
}

void DecodeQueue::run(Job& job, const Shared& shared) {
    job.done.set_value(job.stream
                           ? AudioDecoder::openStream(job.path, shared.sampleRate, &shared.cancel)
                           : AudioDecoder::decodeFile(job.path, shared.sampleRate, &shared.cancel));
}

void DecodeQueue::work(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        ++shared->idle;
        // The condition is checked before sleeping, so a job queued while every worker was busy is
        // not missed.
        shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
        --shared->idle;
        if (shared->stopping) return;
        Job job = std::move(shared->jobs.front());
        shared->jobs.pop_front();
        lock.unlock();
        run(job, *shared);
        lock.lock();
    }
}

}  // namespace engine
