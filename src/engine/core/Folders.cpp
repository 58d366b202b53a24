// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Folders.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset. With neither variable usable, the data goes to
// "ruvelta-data" in the working folder.
fs::path Folders::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "ruvelta";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "ruvelta";
    return fs::current_path() / "ruvelta-data";
}

// For /src/build/bin/game, the search after the installed folder tries /src/build/bin/assets,
// /src/build/assets, /src/assets and /assets.
fs::path Folders::assetDirFor(const fs::path& executable) {
    std::error_code ec;
    const fs::path installed =
        (executable.parent_path() / RUVELTA_INSTALLED_ASSETS).lexically_normal();
    if (fs::is_directory(installed, ec)) return installed;
    for (fs::path dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets", ec)) return dir / "assets";
        // The parent of "/" is "/" again, so without this stop the loop would never end.
        if (dir == dir.root_path()) break;
    }
    return {};
}

fs::path Folders::defaultAssetDir() {
    // Taken as given, without checking that the folder exists, so it overrides the search.
    if (const char* env = std::getenv("RUVELTA_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (fs::path found = assetDirFor(exe); !found.empty()) return found;
    }
    return fs::current_path() / "assets";
}

}  // namespace engine
