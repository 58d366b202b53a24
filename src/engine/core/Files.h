// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Every file access of the game goes through these, so a port only swaps this file.
namespace engine::files {

using Bytes = std::vector<std::uint8_t>;

// What reading the file of a store (save, settings, leaderboard...) found.
struct StoredFile {
    enum class Status { Read, Missing, Unusable };
    Status status = Status::Missing;
    Bytes bytes;
    // Why an unusable file cannot be used.
    std::string error;
};
// A regular file open for reading, opened the one safe way: without blocking (a FIFO in its
// place never stalls the open) and anything but a regular file refused, judged on the open
// descriptor itself, so nothing swapped in after a check is ever read. The descriptor stays
// non-blocking: a file whose reads would wait (such as /proc/kmsg) fails them at once. Reads
// go by offset, so several readers may share one open file.
class ReadOnlyFile {
public:
    enum class Status { Open, Missing, Unusable };

    explicit ReadOnlyFile(const std::filesystem::path& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    Status status() const { return status_; }
    bool isOpen() const { return status_ == Status::Open; }
    // Why it is not open: missing, not a regular file, or why the system would not open it.
    const std::string& error() const { return error_; }
    // Valid while this object lives; the reader of it must not close it.
    int descriptor() const { return fd_; }
    // The size when it was opened.
    std::uint64_t size() const { return size_; }
    // Up to `count` bytes from `offset` into `out`: how many were read, 0 at the end, -1 on
    // a read error (errno says which).
    std::ptrdiff_t readAt(void* out, std::size_t count, std::uint64_t offset) const;
    // The whole file in one pass; nothing, with the reason in `error`, when it is not open,
    // cannot be read or holds more than `maxBytes`.
    std::optional<Bytes> readAll(std::size_t maxBytes, std::string* error = nullptr) const;

private:
    int fd_ = -1;
    Status status_ = Status::Missing;
    std::uint64_t size_ = 0;
    std::string error_;
};

// The one way to read a data file: opened as a ReadOnlyFile (a FIFO in its place never
// stalls the start, anything but a regular file is refused), the size checked against
// `maxBytes` before a byte is read, then read in one pass.
StoredFile readStoredFile(const std::filesystem::path& path, std::size_t maxBytes);
// The whole file, or nothing when it is missing, cannot be read, is not a regular file or
// is larger than `maxBytes`; read as readStoredFile does.
std::optional<Bytes> readFile(const std::filesystem::path& path,
                              std::size_t maxBytes = std::size_t{1} << 31);
// Size in bytes of a regular file; nothing for folders and missing files.
std::optional<std::uintmax_t> fileSize(const std::filesystem::path& path);
std::optional<std::string> readText(const std::filesystem::path& path);
// Writes a temporary file of a name of its own beside `path` ("<name>.tmp-" and six random
// characters), flushes it to disk, then renames it over `path` and flushes the folder, so a
// crash, a full disk or a second writer never leaves a truncated or mixed file. False (and
// `path` untouched) on any failure; `error` says why.
bool writeFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size,
                     std::string* error = nullptr);
bool writeFileAtomic(const std::filesystem::path& path, const std::string& text,
                     std::string* error = nullptr);
// Appends `text` to a regular file, creating it; opened without blocking, so a FIFO or
// anything else in its place fails at once. False, with the reason in `error`, on failure.
bool appendFile(const std::filesystem::path& path, const std::string& text,
                std::string* error = nullptr);
// appendFile for a whole line: when the file's last line lacks its newline (a write cut
// short), one goes first, so the new line stands on its own.
bool appendLine(const std::filesystem::path& path, const std::string& line,
                std::string* error = nullptr);
bool exists(const std::filesystem::path& path);
bool isDirectory(const std::filesystem::path& path);
// Renames `from` to `to`, replacing `to`.
bool moveFile(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string* error = nullptr);
// Moves a file that cannot be used out of the way, to "<name>.corrupt" or, when an earlier
// copy holds that name, "<name>.corrupt.2" and so on: an earlier copy is never replaced.
// The new path, or nothing (with the reason in `error`) when it could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                               std::string* error = nullptr);
// Writes `bytes` to the first free name moveAside would pick, leaving `path` in place: a
// copy of a file that was only partly readable.
std::optional<std::filesystem::path> copyAside(const std::filesystem::path& path,
                                               const Bytes& bytes, std::string* error = nullptr);
bool createDirectories(const std::filesystem::path& path, std::string* error = nullptr);

struct DirectoryEntry {
    std::filesystem::path path;
    bool isDirectory = false;
};
// The entries directly in `dir`, sorted by name (byte order); nothing when it cannot be
// listed, with the reason in `error`.
std::optional<std::vector<DirectoryEntry>> listDirectory(const std::filesystem::path& dir,
                                                         std::string* error = nullptr);

}  // namespace engine::files
