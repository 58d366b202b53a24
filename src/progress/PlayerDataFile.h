// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progress/PlayerData.h"

namespace game {

// The save file: a PlayerData record in the binary object serialization format, laid out
// byte for byte as the standard formatter writes it with default settings.
class PlayerDataFile {
public:
    // The library our record class is written under. Files naming any other library, or
    // other list types, are read all the same.
    static constexpr std::string_view kLibraryName =
        "Ruvelta, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view kClassName = "PlayerData";
    // Far above any real save (about a kilobyte), and low enough that any record read
    // within them is written back in a file the reader accepts.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static constexpr std::int32_t kMaxListCapacity = 1 << 16;

    static std::vector<std::uint8_t> encode(const PlayerData& data);
    // The record in `bytes`; nothing when they hold no readable PlayerData, with the
    // reason in `error`.
    static std::optional<PlayerData> decode(std::span<const std::uint8_t> bytes,
                                            std::string* error = nullptr);

    enum class Status { Loaded, Missing, Unreadable, Corrupt };
    struct LoadResult {
        Status status = Status::Missing;
        // The file's record when loaded, a new record otherwise.
        PlayerData data;
        std::string error;
    };
    // Reads `path` without changing anything on disk (and without blocking on a FIFO or
    // reading more than kMaxFileBytes).
    static LoadResult load(const std::filesystem::path& path);
    // Replaces `path` as a whole; on failure the old file is left as it was. A `path` that is
    // a symbolic link (a save kept in a synced folder) stays one: the file it leads to is
    // replaced, in that file's own folder.
    static bool save(const std::filesystem::path& path, const PlayerData& data,
                     std::string* error = nullptr);
    // The file `path` leads to through any symbolic links, `path` itself when it is none;
    // nothing for a loop or a link that cannot be read, with the reason in `error`.
    static std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& path,
                                                           std::string* error = nullptr);
};

}  // namespace game
