// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "AudioFixtures.h"
#include "engine/audio/MediaModule.h"
#include "platform/TempDataDir.h"

using namespace engine;
using namespace audiotest;

namespace {

std::string output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
        ::pclose(pipe);
    }
    return out;
}

}  // namespace

// The codecs' libraries load with the module on the first decode, not with the game.
TEST(MediaModule, TheGameStartsWithoutTheCodecLibraries) {
    const std::string libraries = output("ldd '" RUVELTA_BIN_DIR "/ruvelta'");
    ASSERT_NE(libraries.find("libSDL2"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libavcodec"), std::string::npos);
    EXPECT_EQ(libraries.find("libavformat"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(MediaModule::defaultFile()))
        << MediaModule::defaultFile();
    EXPECT_NE(MediaModule::instance().codec(), nullptr) << MediaModule::instance().error();
}

// A module that is not there or is not one: one warning naming it, then no codecs, every
// time, without another word.
TEST(MediaModule, AMissingOrBrokenModuleIsReportedOnceAndGivesNoCodecs) {
    TempDataDir dir;
    const std::filesystem::path notAModule = dir.path / "broken.so";
    std::ofstream(notAModule) << "not a shared object";
    for (const std::filesystem::path& file : {dir.path / "missing.so", notAModule}) {
        SCOPED_TRACE(file.string());
        audiotest::LogCapture log;
        MediaModule module(file);
        EXPECT_EQ(module.codec(), nullptr);
        EXPECT_EQ(module.codec(), nullptr);
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find(file.string()), std::string::npos) << log.warnings[0];
        EXPECT_NE(module.error().find(file.string()), std::string::npos);
    }
    // With no path (the executable's own could not be read) nothing at all is loaded.
    audiotest::LogCapture log;
    MediaModule unknown{std::filesystem::path()};
    EXPECT_EQ(unknown.codec(), nullptr);
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_FALSE(unknown.error().empty());
}
