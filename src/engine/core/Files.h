#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Every file access of the game goes through these, so a port only swaps this file.
namespace engine::files {

using Bytes = std::vector<std::uint8_t>;

// The whole file, or nothing when it cannot be opened or read, is not a regular file, or
// is larger than `maxBytes`.
std::optional<Bytes> readFile(const std::filesystem::path& path,
                              std::size_t maxBytes = std::size_t{1} << 31);
// Size in bytes of a regular file; nothing for folders and missing files.
std::optional<std::uintmax_t> fileSize(const std::filesystem::path& path);
std::optional<std::string> readText(const std::filesystem::path& path);
// Writes a temporary file beside `path`, flushes it to disk, then renames it over `path`
// and flushes the folder, so a crash or a full disk never leaves a truncated file. False (and `path` untouched)
// on any failure; `error` says why.
bool writeFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size,
                     std::string* error = nullptr);
bool writeFileAtomic(const std::filesystem::path& path, const std::string& text,
                     std::string* error = nullptr);
bool exists(const std::filesystem::path& path);
bool isDirectory(const std::filesystem::path& path);
// Renames `from` to `to`, replacing `to`.
bool moveFile(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string* error = nullptr);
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
