// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace engine {

// Programs run one after another from argument vectors, without a shell and without ever
// waiting inside a frame: `pump` starts the next one once the last has ended.
class CommandQueue {
public:
    using Command = std::vector<std::string>;

    // A program still running after `timeout` is stopped.
    explicit CommandQueue(std::chrono::milliseconds timeout) : timeout_(timeout) {}
    // Waits for what is queued, each program at most its timeout.
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // `reportFailure` false for a command whose failure is expected now and then.
    void push(Command command, bool reportFailure = true);
    // Drops the commands not started yet.
    void dropWaiting() { waiting_.clear(); }
    // Reaps the running program and starts the next; with `wait`, until all are done.
    void pump(bool wait = false);
    bool idle() const { return running_ <= 0 && waiting_.empty(); }
    // Failed commands that reported their failure, since the queue was made.
    int failures() const { return failures_; }

private:
    struct Queued {
        Command command;
        bool reportFailure = true;
    };

    // False when the program could not be started.
    bool start(const Queued& queued);
    // Counts and logs the running command's failure, if it reports failures.
    void failed(const char* how);

    std::chrono::milliseconds timeout_;
    std::deque<Queued> waiting_;
    pid_t running_ = -1;
    Queued current_;
    std::chrono::steady_clock::time_point startedAt_;
    int failures_ = 0;
    bool failureLogged_ = false;
};

}  // namespace engine
