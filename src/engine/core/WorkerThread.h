// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>

#include "engine/core/Log.h"

namespace engine {

// A thread for long work (decodes, folder reads) that neither takes the game down when the
// system cannot start it nor holds up the exit: its owner waits for it only so long, and a
// thread still busy then (a read stuck on a slow disk) is left to end by itself.
class WorkerThread {
public:
    // How long an owner going away waits for its thread unless it says otherwise.
    static constexpr std::chrono::milliseconds kExitWait{1500};
    using Clock = std::chrono::steady_clock;

    WorkerThread() = default;
    // stop() within kExitWait.
    ~WorkerThread();
    WorkerThread(WorkerThread&&) = default;
    WorkerThread& operator=(WorkerThread&&) = delete;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts `work`, named `what` in log lines; false, with a warning, when no thread can be
    // started (out of threads or address space): the caller then does without it. `work`
    // must own or share everything it touches, since a thread given up on outlives its owner.
    bool start(std::string what, std::function<void(std::stop_token)> work);
    bool started() const { return thread_.joinable(); }
    // Asks the work to stop (its stop token turns) without waiting.
    void requestStop();
    // Asks the work to stop and waits for it until `deadline`; a thread still busy then is
    // given up on, with a log line.
    void stop(Clock::time_point deadline);
    void stop() { stop(Clock::now() + kExitWait); }
    // Waits for the work to end however long it takes: for work that touches its owner.
    void join();

private:
    struct Ended {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };

    std::string what_;
    std::shared_ptr<Ended> ended_;
    std::jthread thread_;
};

// `work()` on a thread of its own, as std::async does; when the system cannot start one,
// `work` runs at once on the caller (with a warning naming `what`) and the future is ready.
template <class Work>
auto runAsync(const char* what, const Work& work) -> std::future<std::invoke_result_t<Work>> {
    using Result = std::invoke_result_t<Work>;
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error& e) {
        Log::warning(what, ": cannot start a worker thread (", e.what(), "); working on this one");
    }
    std::promise<Result> done;
    if constexpr (std::is_void_v<Result>) {
        work();
        done.set_value();
    } else {
        done.set_value(work());
    }
    return done.get_future();
}

}  // namespace engine
