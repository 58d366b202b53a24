// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// One game process on a data folder at a time: an advisory lock on a lock file in the
// folder, held while this object lives and dropped by the system however the process ends.
// The holder writes its process id into the file, so a second one can say who holds it.
class DataFolderLock {
public:
    static constexpr const char* kFile = "ruvelta.lock";
    // The exit status of a game that finds its data folder held by another process.
    static constexpr int kInUseExitStatus = 3;

    enum class State {
        // This process holds the folder.
        Held,
        // Another process holds it.
        InUse,
        // No lock could be taken (a folder that cannot be written, no lock file to check, a
        // file system without locks); the caller goes on unprotected.
        Unlocked,
    };
    enum class Create { Yes, OnlyWhenPresent };

    // Takes the lock of `folder`. With Create::Yes the folder and its lock file are made
    // when missing; OnlyWhenPresent leaves a folder that no game has used untouched.
    explicit DataFolderLock(const std::filesystem::path& folder, Create create = Create::Yes);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    // The holder's process id when InUse and it wrote one; 0 otherwise.
    long holder() const { return holder_; }
    // Why the folder is Unlocked.
    const std::string& error() const { return error_; }
    // "<folder> is in use by process N" (or "by another process").
    std::string inUse() const;

private:
    void take();

    std::filesystem::path folder_;
    int fd_ = -1;
    State state_ = State::Unlocked;
    long holder_ = 0;
    std::string error_;
};

}  // namespace engine
