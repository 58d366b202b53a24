// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace engine {

// Where the desktop's tools the game runs are found.
struct ProgramPath {
    // Whether an executable `program` is in one of the folders of $PATH.
    static bool found(std::string_view program);
};

}  // namespace engine
