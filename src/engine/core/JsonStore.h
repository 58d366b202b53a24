// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Files.h"

namespace engine {

// One JSON document kept in a file of the data folder and replaced whole on every write.
class JsonStore {
public:
    // `what` names the file's content in log lines ("leaderboard"); a file larger than
    // `maxBytes` is never read.
    JsonStore(std::filesystem::path file, std::string what, std::size_t maxBytes);

    // What a store makes of its stored object: nothing when the object is of no use at all,
    // else how many values it had to skip.
    using Reader = std::function<std::optional<std::size_t>(const nlohmann::json&)>;
    // Reads the file through `read`. A file that cannot be used (not a regular file, too
    // large, not a JSON object, refused by `read`) is moved aside and the store starts
    // from its defaults; one that was only partly read (values skipped by `read`, or
    // nested past kMaxDepth) stays, with a copy kept beside it.
    // Either gets one warning. False when there is no file or it could not be used.
    bool load(const Reader& read);
    // Objects and arrays nested deeper than this (the root object is at depth 0) are
    // dropped when the file is read, and counted among the skipped values.
    static constexpr int kMaxDepth = 16;
    // Indented for files a player may read and edit; compact where every level's
    // indentation would add up.
    enum class Layout { Indented, Compact };

    // Writes `doc` atomically; false (logged once per failure streak) when it cannot.
    bool save(const nlohmann::json& doc, Layout layout = Layout::Indented);
    // JSON strings must be UTF-8, ours are bytes (a folder path may hold any). Valid UTF-8
    // is stored as a plain string; anything else as {"bytes": "<two hex digits a byte>"},
    // which `text` turns back into the very same bytes.
    static nlohmann::json bytes(std::string_view text);
    // The string stored by `bytes`; nothing for a value of any other shape.
    static std::optional<std::string> text(const nlohmann::json& value);
    static bool isUtf8(std::string_view text);

    const std::filesystem::path& file() const { return file_; }

private:
    void setAside(const std::string& why);
    void keepCopy(const files::Bytes& bytes, std::size_t skipped);

    std::filesystem::path file_;
    std::string what_;
    std::size_t maxBytes_;
    bool failureLogged_ = false;
};

}  // namespace engine
