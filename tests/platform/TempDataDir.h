// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

// A fresh data folder per test, removed afterwards, and an engine config that uses it.
struct TempDataDir {
    std::filesystem::path path;
    TempDataDir() {
        // This is null when no test is running, so the struct has to be built inside a test, not
        // as a global.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // Parameterized tests have slashes in their names, which would otherwise turn into nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps parallel runs apart. Two of these in one test would share a path,
        // and the second would wipe the first.
        path = std::filesystem::temp_directory_path() /
               ("ruvelta-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDataDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path, ec);
    }
    engine::EngineConfig config() const {
        engine::EngineConfig c;
        c.folders.dataDir = path;
        return c;
    }
};

// Collects the debug log while it lives.
struct LogCapture {
    std::vector<std::string> info;
    std::vector<std::string> warnings;
    LogCapture() {
        // The sink holds this object's address, so the capture must stay where it was built.
        engine::Log::setSink([this](engine::Log::Level level, std::string_view line) {
            (level == engine::Log::Level::Warning ? warnings : info).emplace_back(line);
        });
    }
    // Clears the sink and does not bring back an earlier one, so captures should not be nested.
    ~LogCapture() { engine::Log::setSink({}); }
    bool has(std::string_view line) const {
        for (const auto& l : info)
            if (l == line) return true;
        return false;
    }
};
