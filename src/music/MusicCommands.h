// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace game {

// `ruvelta music scan DIR`: one JSON line per file the game lists from `dir` and its
// sub-folders, in its order, then the files directly in `dir` it skips: name, listed, decodes,
// seconds, title (as the game would show it, null when it would leave the title alone) and cover
// (the picture's width and height, or null). 0 when the folder could be listed.
int runMusicScan(const std::string& dir, std::ostream& out, std::ostream& err);

// `--music-dir DIR`: stores the folder, made absolute, under "ExternalMusicPath" in the
// settings file, as the menu's folder choice does. 0 on success; 2 when `dir` is not a
// folder, 1 when the settings cannot be written.
int storeMusicFolder(const std::filesystem::path& settingsFile, const std::string& dir,
                     std::ostream& err);

}  // namespace game
