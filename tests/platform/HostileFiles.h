// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Files.h"

// What a hostile user leaves where a store expects its own file: none of it may block the
// start, be read whole or be lost.
enum class Hostile { Fifo, Folder, HugeSparse };

inline const char* hostileName(Hostile kind) {
    switch (kind) {
        case Hostile::Fifo:
            return "a FIFO";
        case Hostile::Folder:
            return "a folder";
        case Hostile::HugeSparse:
            return "a huge sparse file";
    }
    return "";
}

constexpr Hostile kHostileKinds[] = {Hostile::Fifo, Hostile::Folder, Hostile::HugeSparse};

// A FIFO nobody writes to blocks a plain open for ever; a 3 GiB sparse file takes no disk
// but would take seconds and gigabytes to read.
inline void makeHostile(const std::filesystem::path& path, Hostile kind) {
    switch (kind) {
        case Hostile::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
            break;
        case Hostile::Folder:
            std::filesystem::create_directories(path / "inside");
            break;
        case Hostile::HugeSparse:
            std::ofstream(path, std::ios::binary).put('{');
            std::filesystem::resize_file(path, std::uintmax_t{3} << 30);
            break;
    }
}

// One value of each JSON type.
inline const std::vector<std::pair<std::string, nlohmann::json>>& jsonTypes() {
    static const std::vector<std::pair<std::string, nlohmann::json>> all = {
        {"null", nullptr},
        {"number", 7},
        {"bool", true},
        {"string", "text"},
        {"array", nlohmann::json::array({1})},
        {"object", {{"a", 1}}}};
    return all;
}

// The names of the copies set aside beside `file`, sorted.
inline std::vector<std::string> asideCopies(const std::filesystem::path& file) {
    std::vector<std::string> names;
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".corrupt";
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec))
        if (e.path().filename().string().starts_with(prefix))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every name in `dir`, sorted: what a store left behind.
inline std::vector<std::string> folderNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Empties `dir` and leaves only `doc` in `file`; returns the text written.
inline std::string writeAlone(const std::filesystem::path& dir, const std::filesystem::path& file,
                              const nlohmann::json& doc) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string text = doc.dump();
    { std::ofstream(file) << text; }
    return text;
}

// A load that found `file` damaged logs one warning and sets one copy of it aside holding
// `text`, the file as it was; an undamaged one does neither.
inline void expectSetAside(const std::filesystem::path& file, const std::string& text,
                           std::size_t warnings, bool damaged) {
    EXPECT_EQ(warnings, damaged ? 1u : 0u);
    EXPECT_EQ(asideCopies(file).size(), damaged ? 1u : 0u);
    if (damaged) {
        EXPECT_EQ(*engine::files::readText(file.string() + ".corrupt"), text);
    }
}
