// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {

namespace {
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder, Create create)
    : folder_(folder) {
    const std::filesystem::path file = folder / kFile;
    if (create == Create::Yes) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        fd_ = ::open(file.c_str(), kOpenFlags | O_CREAT, 0644);
    } else {
        fd_ = ::open(file.c_str(), kOpenFlags);
    }
    if (fd_ < 0) {
        error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    // A FIFO or device in its place is no lock file; O_NONBLOCK kept the open from waiting.
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = file.string() + " is not a regular file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    take();
}

DataFolderLock::~DataFolderLock() {
    // Closing drops the lock; the file stays, so the next game locks the very same file.
    if (fd_ >= 0) ::close(fd_);
}

void DataFolderLock::take() {
    int r;
    do {
        r = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0 && errno == EWOULDBLOCK) {
        state_ = State::InUse;
        char text[32] = {};
        const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
        if (n > 0) holder_ = std::max(0L, std::strtol(text, nullptr, 10));
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (r != 0) {
        error_ = "cannot lock " + (folder_ / kFile).string() + ": " + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Only a courtesy for the message of a second game: the lock holds without it.
    if (::ftruncate(fd_, 0) != 0 ||
        ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        error_ = "cannot write the process id into " + (folder_ / kFile).string();
    }
}

std::string DataFolderLock::inUse() const {
    return folder_.string() + " is in use by " +
           (holder_ > 0 ? "process " + std::to_string(holder_) : std::string("another process"));
}

}  // namespace engine
