// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace engine::files {

namespace fs = std::filesystem;

namespace {
// Callers that pass no `error` pointer simply lose the text; their return value still tells them
// of the failure.
void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}
}  // namespace

// Leaves the object in one of three states instead of throwing. `fd_` stays open only when the
// status ends as Open; in every other case it is -1, which readAt() and the destructor test.
ReadOnlyFile::ReadOnlyFile(const fs::path& path) {
    // Plain descriptors: streams throw on some read errors (a folder, for one), and only
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer that never comes.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        // ENOTDIR means that a parent in the path is itself a file, so nothing can exist there
        // either. Both cases keep the initial status, Missing.
        if (errno == ENOENT || errno == ENOTDIR) {
            error_ = "there is no such file";
            return;
        }
        status_ = Status::Unusable;
        error_ = std::string("cannot open it: ") + std::strerror(errno);
        return;
    }
    // Assumed until the checks below pass, so the failing branches only have to fill in the
    // message and fall through to the close. The success branch returns before it.
    status_ = Status::Unusable;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error_ = std::string("cannot inspect it: ") + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    } else {
        status_ = Status::Open;
        size_ = static_cast<std::uint64_t>(info.st_size);
        return;
    }
    ::close(fd_);
    fd_ = -1;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

// May return fewer bytes than asked for, so a caller that needs them all has to loop, as readAll()
// does. The file position is neither used nor moved.
std::ptrdiff_t ReadOnlyFile::readAt(void* out, std::size_t count, std::uint64_t offset) const {
    if (fd_ < 0) {
        // Callers build their message from errno, so a file that never opened has to set one too.
        errno = EBADF;
        return -1;
    }
    for (;;) {
        const ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(offset));
        // A signal can interrupt the read before any byte arrives; that is no failure of the file,
        // so it is tried again.
        if (n >= 0 || errno != EINTR) return n;
    }
}

// Fills a buffer until a read returns 0, trusting the recorded size only as a first guess. A
// 100-byte file gets 101 bytes of room: the first read brings 100, the second finds the end, and
// the buffer is cut to 100. Files under /proc report size 0 yet have content, and they are read by
// the same growth.
std::optional<Bytes> ReadOnlyFile::readAll(std::size_t maxBytes, std::string* error) const {
    if (!isOpen()) {
        setError(error, error_);
        return std::nullopt;
    }
    if (size_ > maxBytes) {
        setError(error, "it holds " + std::to_string(size_) + " bytes, more than the " +
                            std::to_string(maxBytes) + " a file of its kind may");
        return std::nullopt;
    }
    // One byte more than the cap, so a file that grew past it since the open is noticed.
    Bytes bytes(static_cast<std::size_t>(size_) + 1);
    std::size_t got = 0;
    while (true) {
        // The buffer is full, so the file is longer than its recorded size. It grows by 64 KiB at
        // a time, up to one byte past the cap; filling that last byte proves the file too large.
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 65536));
        }
        const std::ptrdiff_t n = readAt(bytes.data() + got, bytes.size() - got, got);
        if (n < 0) {
            setError(error, std::string("cannot read it: ") + std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        setError(error, "it grew past the size a file of its kind may have");
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

// Keeps a missing file apart from an unusable one, so a caller can start afresh on the first and
// preserve the second. An empty file counts as Read, with no bytes.
StoredFile readStoredFile(const fs::path& path, std::size_t maxBytes) {
    StoredFile file;
    const ReadOnlyFile open(path);
    if (open.status() == ReadOnlyFile::Status::Missing) return file;
    auto bytes = open.readAll(maxBytes, &file.error);
    if (!bytes) {
        file.status = StoredFile::Status::Unusable;
        return file;
    }
    file.status = StoredFile::Status::Read;
    file.bytes = std::move(*bytes);
    return file;
}

// Folds missing and unusable into one empty result and drops the reason; readStoredFile() is the
// call for those who need it.
std::optional<Bytes> readFile(const fs::path& path, std::size_t maxBytes) {
    StoredFile file = readStoredFile(path, maxBytes);
    if (file.status != StoredFile::Status::Read) return std::nullopt;
    return std::move(file.bytes);
}

// Asks by path without opening the file, following symbolic links, so the size may be out of date
// by the time the file is read.
std::optional<std::uintmax_t> fileSize(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uintmax_t>(info.st_size);
}

std::optional<std::string> readText(const fs::path& path) {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

namespace {
// The process's umask, read without changing it (umask() would, for every thread at once).
mode_t processUmask() {
    // Worked out on the first call and kept, so a later change of the umask is not seen.
    // writeFileAtomic() needs it because fchmod, unlike open, does not apply the umask: 0644 under
    // a umask of 027 becomes 0640.
    static const mode_t mask = [] {
        // Used when the status file cannot be read or has no such line. The 6 added below skips
        // "Umask:", and strtoul passes over the blank after it and reads the digits as octal.
        mode_t found = 022;
        if (auto status = readText("/proc/self/status")) {
            const auto at = status->find("Umask:");
            if (at != std::string::npos)
                found = static_cast<mode_t>(std::strtoul(status->c_str() + at + 6, nullptr, 8));
        }
        return found;
    }();
    return mask;
}
}  // namespace

bool writeFileAtomic(const fs::path& path, const void* data, std::size_t size, std::string* error) {
    // A name of this writer's own beside the target: two writers (two processes on one data
    // folder) never write into, remove or rename each other's temporary file.
    std::string temp = path.string() + ".tmp-XXXXXX";
    // Replaces the X's inside `temp` itself, so from here on `temp` is the real name that the
    // rename and the unlink use.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot create a temporary file beside " + path.string() + ": " +
                            std::strerror(errno));
        return false;
    }
    // The message is built first, because close and unlink may overwrite errno. `fd` is -1 once
    // the file has been closed, which keeps it from being closed twice.
    const auto fail = [&](const std::string& what) {
        setError(error, what + ": " + std::strerror(errno));
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    // mkostemp makes it private; the file it replaces was readable as any new file is.
    if (::fchmod(fd, 0644 & ~processUmask()) != 0) return fail("cannot set the mode of " + temp);
    const auto* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so the message would otherwise show a stale one.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return fail("cannot write " + temp);
        written += static_cast<std::size_t>(n);
    }
    // Has to come before the rename: if the new name reached the disk ahead of the data, a crash
    // could leave an empty or partial file under `path`.
    if (::fsync(fd) != 0) return fail("cannot flush " + temp);
    const int closed = ::close(fd);
    // Linux releases the descriptor even when close reports an error, so it is given up before the
    // result is looked at.
    fd = -1;
    if (closed != 0) return fail("cannot flush " + temp);
    // Both names are in one folder, hence on one file system, where rename swaps them in a single
    // step. A reader opening `path` gets the old content or the new, never a mix.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path.string());
    // The rename itself reaches the disk only when the folder is flushed.
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // A bare name such as "save.dat" has no parent path, so "." is opened for it. The new content
    // is already in place by now, so this flush does not change the result.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool writeFileAtomic(const fs::path& path, const std::string& text, std::string* error) {
    return writeFileAtomic(path, text.data(), text.size(), error);
}

namespace {
// Does the work of appendFile() and appendLine(). O_APPEND puts each write at the end the file has
// at that moment, even if another writer has extended it. A failure partway leaves the bytes
// already written in the file.
bool appendTo(const fs::path& path, std::string_view text, bool ownLine, std::string* error) {
    // Read too for a line: its last byte tells whether the file ends on a newline.
    const int access = ownLine ? O_RDWR : O_WRONLY;
    int fd =
        ::open(path.c_str(), access | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "cannot open " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        setError(error, path.string() + " is not a regular file");
        ::close(fd);
        return false;
    }
    // A last line cut short (a full disk) would swallow the first of these.
    std::string joined;
    // Starts as a newline so that an empty file, or a last byte that cannot be read, adds nothing
    // in front of the text.
    char last = '\n';
    if (ownLine && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 &&
        last != '\n') {
        // With "a\nb" in the file, appending "c\n" writes "\nc\n". `text` becomes a view into
        // `joined`, which therefore has to outlive the write loop.
        joined = "\n" + std::string(text);
        text = joined;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            setError(error, "cannot write " + path.string() + ": " + std::strerror(errno));
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts as well.
    if (::close(fd) != 0) {
        setError(error, "cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    return true;
}
}  // namespace

bool appendFile(const fs::path& path, const std::string& text, std::string* error) {
    return appendTo(path, text, false, error);
}

// Only a missing newline before the line is supplied; the one that ends it must be part of `line`.
bool appendLine(const fs::path& path, const std::string& line, std::string* error) {
    return appendTo(path, line, true, error);
}

// A path that cannot be examined, for example for lack of permission, counts as not existing.
bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A plain rename, so it fails when the two paths lie on different file systems.
bool moveFile(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        setError(error,
                 "cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
    return !ec;
}

namespace {
// Far more copies than anyone keeps; the bound only stops a runaway loop.
constexpr int kMaxAsideCopies = 10000;

// For "save.dat", 1 gives "save.dat.corrupt" and 2 gives "save.dat.corrupt.2". The += extends the
// file name, where / would name something inside it.
fs::path asideName(const fs::path& path, int n) {
    fs::path target = path;
    target += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
    return target;
}
}  // namespace

// Tries the names in order until one is free. A taken name moves on to the next; other errors end
// the search, since another name would not help.
std::optional<fs::path> moveAside(const fs::path& path, std::string* error) {
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        const fs::path target = asideName(path, n);
        // RENAME_NOREPLACE makes "is the name free" and the move one step.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST) continue;
        // These two say that the kernel or the file system does not know the flag, and they lead
        // to the fallback below.
        if (errno != EINVAL && errno != ENOSYS) {
            setError(error, "cannot move " + path.string() + " to " + target.string() + ": " +
                                std::strerror(errno));
            return std::nullopt;
        }
        // A file system without RENAME_NOREPLACE: test first, then move.
        std::error_code ec;
        // symlink_status looks at the link itself, so a link that points nowhere still counts as a
        // taken name.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        if (!moveFile(path, target, error)) return std::nullopt;
        return target;
    }
    setError(error, "no free name beside " + path.string() + " to move it to");
    return std::nullopt;
}

std::optional<fs::path> copyAside(const fs::path& path, const Bytes& bytes, std::string* error) {
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        const fs::path target = asideName(path, n);
        // O_EXCL creates the file only if the name is free, so an existing copy is never opened or
        // overwritten.
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            setError(error, "cannot create " + target.string() + ": " + std::strerror(errno));
            return std::nullopt;
        }
        std::size_t written = 0;
        while (written < bytes.size()) {
            ssize_t w = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            written += static_cast<std::size_t>(w);
        }
        bool ok = written == bytes.size() && ::fsync(fd) == 0;
        // Saved before close can change errno. Close replaces it only if all went well until then,
        // so the first failure is the one reported.
        int why = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            why = errno;
        }
        // An incomplete copy is removed, which also frees its name for a later try.
        if (!ok) {
            setError(error, "cannot write " + target.string() + ": " + std::strerror(why));
            ::unlink(target.c_str());
            return std::nullopt;
        }
        return target;
    }
    setError(error, "no free name beside " + path.string() + " for a copy");
    return std::nullopt;
}

bool createDirectories(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) setError(error, "cannot create " + path.string() + ": " + ec.message());
    // A folder that already exists is a success. `ec` is tested first because is_directory
    // overwrites it.
    return !ec && fs::is_directory(path, ec);
}

std::optional<std::vector<DirectoryEntry>> listDirectory(const fs::path& dir, std::string* error) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        setError(error, "cannot list " + dir.string() + ": " + ec.message());
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries;
    // A failed increment turns the iterator into the end one, so the loop stops as if it were
    // done. The check after it tells the two apart and drops the partial list.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // Kept apart from `ec`, so an entry whose type cannot be found is listed as no folder
        // instead of ending the listing.
        std::error_code typeError;
        entries.push_back({it->path(), it->is_directory(typeError)});
    }
    if (ec) {
        setError(error, "cannot list " + dir.string() + ": " + ec.message());
        return std::nullopt;
    }
    // The system returns entries in no fixed order; sorting gives the same list on each run.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.path < b.path; });
    return entries;
}

}  // namespace engine::files
