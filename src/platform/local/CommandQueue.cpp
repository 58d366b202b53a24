// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/CommandQueue.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/Log.h"

// Runs queued programs one at a time as child processes, polling for their end instead of
// blocking. push() starts a command at once if nothing runs; after that, progress is made only
// when pump() is called again. The destructor pumps until the queue is empty.
extern char** environ;

namespace engine {

CommandQueue::~CommandQueue() {
    pump(true);
}

void CommandQueue::push(Command command, bool reportFailure) {
    // start() and failed() both use the first word, so an empty command must not get in.
    if (command.empty()) return;
    waiting_.push_back({std::move(command), reportFailure});
    pump(false);
}

void CommandQueue::pump(bool wait) {
    while (true) {
        if (running_ > 0) {
            int status = 0;
            const pid_t done = waitpid(running_, &status, WNOHANG);
            if (done == 0 && std::chrono::steady_clock::now() - startedAt_ < timeout_) {
                if (!wait) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (done == 0) {
                // Only our own child, by its id.
                kill(running_, SIGKILL);
                // The killed child must still be reaped, or it would remain as a zombie; this wait
                // may block, as SIGKILL cannot be ignored.
                waitpid(running_, &status, 0);
                failed("took too long and was stopped");
            } else if (done != running_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                failed("failed");
            } else if (current_.reportFailure) {
                // A success ends the streak, so the next failure is logged again; quiet commands
                // leave the streak as it is.
                failureLogged_ = false;
            }
            running_ = -1;
        }
        if (waiting_.empty()) return;
        current_ = std::move(waiting_.front());
        waiting_.pop_front();
        // A failed start leaves running_ at -1, so the loop goes straight on to the next command.
        if (!start(current_)) failed("could not be started");
    }
}

bool CommandQueue::start(const Queued& queued) {
    std::vector<char*> argv;
    // The pointers borrow the strings of `queued`, which must stay unchanged until the spawn call
    // returns.
    for (const auto& a : queued.command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Looks the program up in PATH and returns the error code itself rather than setting errno.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    running_ = pid;
    startedAt_ = std::chrono::steady_clock::now();
    return true;
}

void CommandQueue::failed(const char* how) {
    if (!current_.reportFailure) return;
    ++failures_;
    // One line per streak of failures: a desktop without the programs fails every time.
    if (!failureLogged_) Log::warning("command ", current_.command.front(), " ", how);
    failureLogged_ = true;
}

}  // namespace engine
