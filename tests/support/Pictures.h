// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Where a test keeps a picture it renders for a person to look at: $RUVELTA_PICTURES, else
// the build tree's test-pictures folder; never the temporary folder, which a test run
// leaves empty.
inline std::filesystem::path picturePath(const std::string& file) {
    const char* folder = std::getenv("RUVELTA_PICTURES");
    const std::filesystem::path dir = folder && *folder ? folder : RUVELTA_TEST_PICTURES;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir / file;
}
