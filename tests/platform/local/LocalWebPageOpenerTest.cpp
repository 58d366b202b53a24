// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "platform/TempDataDir.h"
#include "platform/WebPageOpener.h"

namespace {

// PATH points at a folder of the test's own for as long as it lives, so no real browser
// is ever started.
struct OwnPath {
    // Read before the constructor's body changes PATH. The test for null is needed because a
    // std::string must not be built from a null pointer.
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    explicit OwnPath(const std::filesystem::path& dir) { ::setenv("PATH", dir.c_str(), 1); }
    ~OwnPath() { ::setenv("PATH", saved.c_str(), 1); }
};

// What the stand-in xdg-open wrote, once it has run.
std::optional<std::string> waitForFile(const std::filesystem::path& file) {
    // 500 tries 10 ms apart give the opener, which runs as a process of its own, about 5 s before
    // the test gives up.
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(file);
        std::string line;
        if (in && std::getline(in, line)) return line;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(LocalWebPageOpener, HandsTheAddressToTheSystemsOpener) {
    TempDataDir dir;
    const auto seen = dir.path / "opened.txt";
    const auto script = dir.path / "xdg-open";
    // The script writes to a ".part" file and then renames it, so the waiting test can't read a
    // half-written address. mv is named by its full path because PATH will hold only the test's
    // folder.
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" > '" << seen.string() << ".part'\n/bin/mv '"
                          << seen.string() << ".part' '" << seen.string() << "'\n";
    ::chmod(script.c_str(), 0755);
    // Set once the script is in place and before the engine exists. Being declared first, it also
    // outlives the engine.
    OwnPath path(dir.path);
    engine::Engine engine(dir.config());
    const std::string url = "https://example.com/store/apps/details?id=x";
    EXPECT_TRUE(engine::WebPageOpener::of(engine).open(url));
    EXPECT_EQ(waitForFile(seen), url);
}

TEST(LocalWebPageOpener, ASystemWithoutAnOpenerReportsAFailure) {
    TempDataDir dir;
    // This folder is never created, so a search of PATH finds no opener.
    OwnPath path(dir.path / "empty");
    engine::Engine engine(dir.config());
    LogCapture log;
    EXPECT_FALSE(engine::WebPageOpener::of(engine).open("https://example.com/"));
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("xdg-open"), std::string::npos);
}

}  // namespace
