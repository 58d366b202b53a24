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
    // Reads `path` without changing anything on disk.
    static LoadResult load(const std::filesystem::path& path);
    // Replaces `path` as a whole; on failure the old file is left as it was.
    static bool save(const std::filesystem::path& path, const PlayerData& data,
                     std::string* error = nullptr);
    // Moves a file that cannot be loaded out of the way, to "<name>.corrupt" or, when an
    // earlier one holds that name, "<name>.corrupt.2" and so on, so none is ever lost.
    // The new path, or nothing when it could not be moved.
    static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                                          std::string* error = nullptr);
};

}  // namespace game
