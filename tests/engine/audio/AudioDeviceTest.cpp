// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "AudioFixtures.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "platform/TempDataDir.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// SDL's audio driver (and the disk driver's output file) for one test.
struct AudioEnvironment {
    AudioEnvironment(const char* driver, const std::string& diskFile = "") {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        if (!diskFile.empty()) ::setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
    }
    ~AudioEnvironment() {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }
};

bool logged(const audiotest::LogCapture& log, const std::string& text) {
    for (const auto& line : log.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// No output at start (a driver that is not there), then one appears: it is found within
// the retry interval, quietly, after the one warning at start.
TEST(AudioDevice, AnOutputMissingAtStartIsFoundOnceItAppears) {
    AudioEnvironment none("no-such-driver");
    Engine engine;
    HeadlessLoop loop(engine);
    audiotest::LogCapture log;
    AudioSystem& audio = engine.service<AudioSystem>();
    audio.openDevice();
    EXPECT_FALSE(audio.hasDevice());
    loop.step(240, kDt);
    EXPECT_FALSE(audio.hasDevice());

    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    loop.step(200, kDt);
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_TRUE(logged(log, "playing on the default output"));
}

// The disk driver writing to a full device fails its first write, which SDL reports as a
// lost output: one warning, and the output is opened again (on a file with room).
TEST(AudioDevice, ALostOutputIsReportedOnceAndReopened) {
    TempDataDir dir;
    AudioEnvironment disk("disk", "/dev/full");
    Engine engine;
    HeadlessLoop loop(engine);
    audiotest::LogCapture log;
    AudioSystem& audio = engine.service<AudioSystem>();
    audio.openDevice();
    ASSERT_TRUE(audio.hasDevice());
    const std::filesystem::path roomy = dir.path / "output.raw";
    ::setenv("SDL_DISKAUDIOFILE", roomy.c_str(), 1);

    // The device thread runs in real time; a few frames with short sleeps find the loss.
    for (int i = 0; i < 400 && log.warnings.empty(); ++i) {
        loop.step(1, kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("went away"), std::string::npos) << log.warnings[0];
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_TRUE(logged(log, "playing on the default output again"));
    for (int i = 0; i < 400 && files::fileSize(roomy).value_or(0) == 0; ++i) {
        loop.step(1, kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(files::fileSize(roomy).value_or(0), 0u) << "the reopened output plays";
    loop.step(30, kDt);
    EXPECT_EQ(log.warnings.size(), 1u);
}

}  // namespace
