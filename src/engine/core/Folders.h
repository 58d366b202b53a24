// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps the player's files and finds its built-in assets.
struct Folders {
    // $XDG_DATA_HOME/ruvelta, or ~/.local/share/ruvelta.
    static std::filesystem::path defaultDataDir();
    // $RUVELTA_ASSETS, else the one assetDirFor() finds from the running executable, else
    // "assets" in the working folder.
    static std::filesystem::path defaultAssetDir();
    // From an executable's path: the installed asset folder (the data folder the install
    // puts beside bin/, "../share/ruvelta" by default), else an "assets" folder beside or
    // above the executable (a build tree); empty when neither exists.
    static std::filesystem::path assetDirFor(const std::filesystem::path& executable);

    std::filesystem::path dataDir;
    std::filesystem::path assetDir;
};

}  // namespace engine
