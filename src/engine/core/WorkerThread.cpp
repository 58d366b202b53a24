// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/WorkerThread.h"

namespace engine {

// Runs one piece of work on its own thread and bounds how long the owner waits for it. start()
// shares an Ended block with the thread, which marks it done once the work returns; stop() waits
// for that mark until a deadline, then joins or detaches. Without a started thread, the stopping
// and joining calls do nothing.
WorkerThread::~WorkerThread() {
    if (started()) stop();
}

bool WorkerThread::start(std::string what, std::function<void(std::stop_token)> work) {
    what_ = std::move(what);
    // Held by shared_ptr so that a detached thread can still set done after its WorkerThread is
    // gone.
    auto ended = std::make_shared<Ended>();
    try {
        thread_ = std::jthread([ended, work = std::move(work)](std::stop_token stop) {
            work(std::move(stop));
            std::lock_guard lock(ended->mutex);
            ended->done = true;
            ended->changed.notify_all();
        });
    } catch (const std::system_error& e) {
        Log::warning(what_, ": cannot start a worker thread (", e.what(), ")");
        return false;
    } catch (const std::bad_alloc&) {
        Log::warning(what_, ": cannot start a worker thread (out of memory)");
        return false;
    }
    ended_ = std::move(ended);
    return true;
}

void WorkerThread::requestStop() {
    if (started()) thread_.request_stop();
}

void WorkerThread::join() {
    if (started()) thread_.join();
}

void WorkerThread::stop(Clock::time_point deadline) {
    if (!started()) return;
    thread_.request_stop();
    bool done;
    {
        std::unique_lock lock(ended_->mutex);
        // The predicate covers work that ended before this wait began, whose notification nobody
        // heard, as well as spurious wake-ups.
        done = ended_->changed.wait_until(lock, deadline, [this] { return ended_->done; });
    }
    if (done) {
        thread_.join();
        return;
    }
    Log::warning(what_, ": a worker thread is still busy; the game goes on without waiting for it");
    // Left joinable, the thread would be joined by the jthread destructor, which waits without
    // limit.
    thread_.detach();
}

}  // namespace engine
