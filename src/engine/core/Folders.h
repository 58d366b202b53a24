#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps the player's files and finds its built-in assets.
struct Folders {
    // $XDG_DATA_HOME/ruvelta, or ~/.local/share/ruvelta.
    static std::filesystem::path defaultDataDir();
    // $RUVELTA_ASSETS, else the "assets" folder beside or above the executable.
    static std::filesystem::path defaultAssetDir();

    std::filesystem::path dataDir;
    std::filesystem::path assetDir;
};

}  // namespace engine
