// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the application icon at build time: ruvelta_icons OUT NAME SIZE... writes
// OUT/<S>x<S>/apps/NAME.png for each size and OUT/scalable/apps/NAME.svg, the layout of an
// icon theme.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "IconSvg.h"
#include "engine/core/Files.h"
#include "scenes/IconPainter.h"

// Returns 2 for bad arguments and 1 for a failed write. Sizes are checked one at a time as they
// are drawn, so a bad third size stops the run with the first two icons already on disk and no
// SVG.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: ruvelta_icons OUT NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        // Text that is not a number reads as 0, which the range check below turns away.
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "ruvelta_icons: size %s is not 16 to 1024\n", argv[i]);
            return 2;
        }
        const std::string side = std::to_string(size);
        const std::filesystem::path dir = out / (side + "x" + side) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        // The order of the test matters: a failed directory skips the painting and leaves `error`
        // empty, which is why the message then comes from `ec`. A directory that already exists
        // sets no error.
        if (ec || !game::IconPainter::paint(size)->savePng(dir / (name + ".png"), &error)) {
            std::fprintf(stderr, "ruvelta_icons: cannot write %s: %s\n", dir.c_str(),
                         ec ? ec.message().c_str() : error.c_str());
            return 1;
        }
    }
    const std::filesystem::path svg = out / "scalable" / "apps" / (name + ".svg");
    std::string error;
    if (!engine::files::createDirectories(svg.parent_path(), &error) ||
        !engine::files::writeFileAtomic(svg, icons::IconSvg::draw(), &error)) {
        std::fprintf(stderr, "ruvelta_icons: cannot write %s: %s\n", svg.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
