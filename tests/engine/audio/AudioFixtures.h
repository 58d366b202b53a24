// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace audiotest {

namespace fs = std::filesystem;

// A stereo sine of `seconds` at `hz`, peak `amplitude`, at 48 kHz.
inline std::shared_ptr<engine::AudioClip> sine(double seconds, double hz, float amplitude = 0.5f,
                                               std::string name = "sine") {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    const auto frames = static_cast<std::size_t>(seconds * clip->sampleRate);
    // Samples are interleaved, left then right: 0.5 s at 48 kHz is 24000 frames and 48000 floats.
    clip->samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const float v =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz *
                                                    static_cast<double>(i) / clip->sampleRate));
        clip->samples[2 * i] = v;
        clip->samples[2 * i + 1] = v;
    }
    return clip;
}

// A fresh folder removed at the end of the test.
struct TempDir {
    fs::path path;
    explicit TempDir(std::string_view tag = "audio") {
        // A parameterised test's name has a '/', which would nest the folder in one that
        // the removal leaves behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path = fs::temp_directory_path() / (std::string("ruvelta-") + std::string(tag) + "-" +
                                            std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The sink holds this object's address, so don't copy or move it. Captures don't nest: destroying
// one clears the sink.
struct LogCapture {
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    LogCapture() {
        engine::Log::setSink([this](engine::Log::Level level, std::string_view line) {
            lines.emplace_back(line);
            if (level == engine::Log::Level::Warning) warnings.emplace_back(line);
        });
    }
    ~LogCapture() { engine::Log::setSink({}); }
};

}  // namespace audiotest
