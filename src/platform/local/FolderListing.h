// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Files.h"

namespace engine {

// What the folder browser shows of one folder: its sub-folders in the order a person looks
// for them (hidden ones left out).
class FolderListing {
public:
    // Reads `folder` now, on the calling thread.
    static FolderListing read(const std::filesystem::path& folder);

    // Dot-files and dot-folders, as every desktop file browser hides them.
    static bool isHidden(std::string_view name);
    // Case left aside and runs of digits compared as numbers ("Disc 2" before "Disc 10").
    static bool lessForPeople(std::string_view a, std::string_view b);

    const std::filesystem::path& folder() const { return folder_; }
    bool readable() const { return error_.empty(); }
    // Why the folder could not be read ("Permission denied"); empty when it could.
    const std::string& error() const { return error_; }
    // The names of the visible sub-folders, sorted for people.
    const std::vector<std::string>& folders() const { return folders_; }

private:
    std::filesystem::path folder_;
    std::string error_;
    std::vector<std::string> folders_;
};

}  // namespace engine
