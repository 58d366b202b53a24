// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Folders.h"
#include "platform/TempDataDir.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, as opening a stream for writing doesn't make them.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "";
}

// The nearest "assets" folder in or above `dir`, as a build tree the tests run in has.
fs::path above(const fs::path& dir) {
    for (fs::path d = dir; !d.empty(); d = d.parent_path()) {
        if (fs::is_directory(d / "assets")) return d / "assets";
        if (d == d.root_path()) break;
    }
    return {};
}

// The folders an executable's layout offers, each case made fresh under a temp folder.
struct Layout {
    const char* name;
    const char* executable;
    // Paths relative to the case's temporary folder, like the executable and the expected result.
    std::vector<const char*> folders;
    const char* expected;  // empty: none found
};

TEST(Folders, FindsTheAssetsOfAnInstallOrABuildTreeFromTheExecutable) {
    const std::vector<Layout> layouts = {
        {"installed", "usr/games/ruvelta", {"usr/share/games/ruvelta"}, "usr/share/games/ruvelta"},
        {"installed wins over a stray assets folder above it",
         "opt/game/games/ruvelta",
         {"opt/game/share/games/ruvelta", "opt/assets"},
         "opt/game/share/games/ruvelta"},
        {"build tree",
         "build/release/bin/ruvelta",
         {"build/release/assets"},
         "build/release/assets"},
        {"beside the executable", "game/ruvelta", {"game/assets"}, "game/assets"},
        {"nothing", "somewhere/games/ruvelta", {"somewhere/share/other"}, ""},
    };
    for (const Layout& layout : layouts) {
        TempDataDir dir;
        touch(dir.path / layout.executable);
        for (const char* folder : layout.folders) fs::create_directories(dir.path / folder);
        const fs::path found = engine::Folders::assetDirFor(dir.path / layout.executable);
        // A layout with none of its own finds the build tree's folder the test runs in, if any.
        const fs::path expected = *layout.expected ? dir.path / layout.expected : above(dir.path);
        EXPECT_EQ(found, expected) << layout.name;
    }
}

}  // namespace
