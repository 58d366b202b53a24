// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where the folder browser starts: the desktop's music folder as its user-dirs file names
// it, else ~/Music, else home. The file is read as text, never run as the shell script it
// also is.
class UserMusicFolder {
public:
    // The variables the answer depends on.
    struct Environment {
        std::string home;
        // $XDG_CONFIG_HOME; ignored unless absolute, as the desktop does.
        std::string configHome;
    };

    // This process's environment.
    static Environment current();
    // The music folder named by the text of a user-dirs.dirs file: its last XDG_MUSIC_DIR
    // line, unquoted, with $HOME expanded. Nothing when no line names it (`error` left
    // alone) or that line is not a plain path (another variable, a command, an open quote, a
    // relative path), with the reason in `error`.
    static std::optional<std::filesystem::path> parse(std::string_view text,
                                                      const std::string& home,
                                                      std::string* error = nullptr);
    // The folder the user-dirs file of `env` names, or nothing (no file, no line, garbage;
    // garbage is logged).
    static std::optional<std::filesystem::path> fromUserDirs(const Environment& env);
    // The first of these that is a folder: the user-dirs answer, ~/Music, home, "/".
    static std::filesystem::path find(const Environment& env);
};

}  // namespace engine
