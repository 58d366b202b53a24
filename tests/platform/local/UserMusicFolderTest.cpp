// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/TempDataDir.h"
#include "platform/local/UserMusicFolder.h"

using namespace engine;
namespace fs = std::filesystem;

// Checks how the user's music folder is worked out, first from text alone and then against real
// folders. parse turns the text of a user-dirs file and a home path into a folder, or into nothing
// plus an error message. find reads such a file from the configuration folder and falls back when
// the file, its music line or the named folder is of no use. The second test builds up one
// temporary home step by step, so its checks depend on their order.
TEST(UserMusicFolder, ReadsTheMusicLineAsTheDesktopWould) {
    struct Case {
        const char* label;
        std::string text;
        std::optional<std::string> folder;
    };
    const std::string header = "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
    // The two texts with a NUL inside pass their length, because a std::string built from a bare
    // literal would end at the NUL and the case would test something else.
    const Case cases[] = {
        {"quoted $HOME", header + "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "/home/ana/Musik"},
        {"braces", "XDG_MUSIC_DIR=\"${HOME}/Sound\"", "/home/ana/Sound"},
        {"absolute", "XDG_MUSIC_DIR=\"/media/Tracks\"\n", "/media/Tracks"},
        {"trailing slash", "XDG_MUSIC_DIR=\"$HOME//Music/\"\n", "/home/ana/Music"},
        {"spaces and escapes", "XDG_MUSIC_DIR=\"$HOME/My \\\"Best\\\" Music\"",
         "/home/ana/My \"Best\" Music"},
        {"single quotes keep $HOME", "XDG_MUSIC_DIR='/srv/$HOME'", "/srv/$HOME"},
        {"unquoted", "  XDG_MUSIC_DIR=$HOME/Tunes  # mine", "/home/ana/Tunes"},
        {"the last line counts", "XDG_MUSIC_DIR=\"/a\"\nXDG_MUSIC_DIR=\"/b\"\r\n", "/b"},
        {"empty means home", "XDG_MUSIC_DIR=\"\"", "/home/ana"},
        {"UTF-8", "XDG_MUSIC_DIR=\"$HOME/Музыка\"", "/home/ana/Музыка"},
        {"no line", header, std::nullopt},
        {"a comment only", "# XDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
        {"empty file", "", std::nullopt},
        {"another variable", "XDG_MUSIC_DIR=\"$HOMEDIR/Music\"", std::nullopt},
        {"a command", "XDG_MUSIC_DIR=\"$(rm -rf ~)\"", std::nullopt},
        {"backticks", "XDG_MUSIC_DIR=\"`id`\"", std::nullopt},
        {"two commands", "XDG_MUSIC_DIR=/x; reboot", std::nullopt},
        {"open quote", "XDG_MUSIC_DIR=\"$HOME/Music", std::nullopt},
        {"relative", "XDG_MUSIC_DIR=\"Music\"", std::nullopt},
        {"garbage", std::string("\x01\xff\0XDG_MUSIC_DIR", 16), std::nullopt},
        {"NUL inside", std::string("XDG_MUSIC_DIR=\"/a\0b\"", 21), std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        auto folder = UserMusicFolder::parse(c.text, "/home/ana", &error);
        // The path is turned into a string first, so that spelling counts too: "$HOME//Music/"
        // must come out as exactly "/home/ana/Music".
        EXPECT_EQ(folder ? std::optional<std::string>(folder->string()) : std::nullopt, c.folder)
            << c.label;
        // An error is expected only where the text really assigns the variable. "no line", "empty
        // file" and "garbage" hold no "XDG_MUSIC_DIR=", and the commented line is left out by its
        // "# XDG", so these may return nothing without a reason.
        if (!c.folder && c.text.find("XDG_MUSIC_DIR=") != std::string::npos &&
            c.text.find("# XDG") == std::string::npos) {
            EXPECT_FALSE(error.empty()) << c.label << ": a bad line says why";
        }
    }
}

// The user-dirs answer when it is a folder, else ~/Music, else home.
TEST(UserMusicFolder, FallsBackToMusicThenHome) {
    TempDataDir dir;
    const fs::path home = dir.path / "home";
    const fs::path config = dir.path / "config";
    fs::create_directories(home);
    fs::create_directories(config);
    const UserMusicFolder::Environment env{home.string(), config.string()};
    // Opening the stream empties the file, so each call replaces the earlier text. The stream is a
    // temporary and closes at the end of the statement, before find reads the file.
    const auto write = [&](const std::string& text) {
        std::ofstream(config / "user-dirs.dirs") << text;
    };

    EXPECT_EQ(UserMusicFolder::find(env), home) << "no file, no ~/Music";
    fs::create_directories(home / "Music");
    EXPECT_EQ(UserMusicFolder::find(env), home / "Music") << "no file";
    write("XDG_MUSIC_DIR=\"$HOME/Klänge\"\n");
    // ~/Music exists by now, so it wins over a folder that is named but not there; creating that
    // folder turns the answer round.
    EXPECT_EQ(UserMusicFolder::find(env), home / "Music") << "named but missing";
    fs::create_directories(home / "Klänge");
    EXPECT_EQ(UserMusicFolder::find(env), home / "Klänge");
    write("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    EXPECT_EQ(UserMusicFolder::find(env), home / "Music") << "no line";
    // Capturing starts just before the bad line is written, so the single warning belongs to that
    // line and not to the fallbacks above.
    LogCapture log;
    write("XDG_MUSIC_DIR=\"$(touch /tmp/owned)\"\n");
    EXPECT_EQ(UserMusicFolder::find(env), home / "Music") << "garbage";
    EXPECT_EQ(log.warnings.size(), 1u);

    // Without XDG_CONFIG_HOME the file is looked for in ~/.config.
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Klänge\"\n";
    EXPECT_EQ(UserMusicFolder::find({home.string(), ""}), home / "Klänge");
    // A relative configuration path is passed over just like an empty one, and ~/.config is used.
    EXPECT_EQ(UserMusicFolder::find({home.string(), "relative/config"}), home / "Klänge");
    EXPECT_EQ(UserMusicFolder::find({"", ""}), fs::path("/")) << "no home at all";
    EXPECT_EQ(UserMusicFolder::find({"home", ""}), fs::path("/")) << "a relative home";
    // With this file still there the answer would be "Klänge"; removing it lets the last check
    // reach ~/Music, this time from a home that ends in a slash.
    fs::remove(home / ".config" / "user-dirs.dirs");
    EXPECT_EQ(UserMusicFolder::find({home.string() + "/", ""}), home / "Music");
}
