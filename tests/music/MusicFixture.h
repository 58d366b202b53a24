// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/TextLabel.h"
#include "music/AudioManager.h"

namespace musictest {

namespace fs = std::filesystem;
// One frame at 60 per second. Every step of the fixture uses it, so distances per frame can be
// worked out exactly.
constexpr float kDt = 1.0f / 60.0f;

// A stereo sine at 0.4 of full scale. The samples are interleaved, left then right, so the list
// holds two entries per frame with the same value in both.
inline engine::AudioClip tone(double seconds, double hz) {
    engine::AudioClip clip;
    const auto frames = static_cast<std::size_t>(seconds * clip.sampleRate);
    clip.samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = 0.4f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz *
                                                           static_cast<double>(i) / 48000.0));
        clip.samples[2 * i] = clip.samples[2 * i + 1] = v;
    }
    return clip;
}

// Collects log lines while it lives. Warnings go into both lists, other levels into lines only.
struct LogCapture {
    std::vector<std::string> warnings;
    std::vector<std::string> lines;
    LogCapture() {
        engine::Log::setSink([this](engine::Log::Level level, std::string_view line) {
            lines.emplace_back(line);
            if (level == engine::Log::Level::Warning) warnings.emplace_back(line);
        });
    }
    // The sink holds a pointer to this object, so it has to be taken out before the object goes.
    ~LogCapture() { engine::Log::setSink({}); }
};

// Asset folders of tiny generated clips, and an engine whose splash, menu and game scenes
// are empty except for the audio service (built in the splash) and an "AudioTitle".
struct MusicWorld {
    fs::path dir;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessLoop> loop;
    // Adds the service to the splash scene; tests may swap in a subclass.
    std::function<game::AudioManager&(engine::Object&)> addService =
        [](engine::Object& o) -> game::AudioManager& { return o.add<game::AudioManager>(); };
    // One callback per scene index, called at the end of that scene's build; empty ones are
    // skipped. Set it before the scene is loaded, for the splash before start().
    std::function<void(engine::Scene&)> extra[3];

    MusicWorld() {
        // The process id keeps test runs side by side apart, and the test's name keeps tests
        // within one process apart. Worlds in the same test share the path, so it is emptied
        // first.
        dir = fs::temp_directory_path() /
              ("ruvelta-music-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Music");
        fs::create_directories(dir / "Sounds");
        writeClip("Music/Track A.wav", tone(1.0, 220.0));
        writeClip("Music/Track B.wav", tone(1.0, 330.0));
        writeClip("Sounds/Click.wav", tone(0.5, 880.0));
        // Three forms of the suffix: a number right after the name, a number after a space, and a
        // word where the number would be.
        writeClip("Sounds/Drum(v-0.5).wav", tone(0.2, 110.0));
        writeClip("Sounds/Drum (v-0.25).wav", tone(0.2, 110.0));
        writeClip("Sounds/Odd(v-loud).wav", tone(0.2, 110.0));
    }
    ~MusicWorld() {
        // The loop was built on the engine, so it goes first, and the files go only once the
        // engine is gone.
        loop.reset();
        engine.reset();
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void writeClip(const std::string& name, const engine::AudioClip& clip) {
        // An empty string means success. A failed ASSERT leaves only this helper; the constructor
        // carries on with the next clip.
        ASSERT_EQ(engine::AudioEncoder::encodeFile(clip, dir / name), "");
    }

    // Builds the engine and opens the splash scene.
    game::AudioManager& start() {
        engine::EngineConfig config;
        config.folders.assetDir = dir;
        engine = std::make_unique<engine::Engine>(config);
        loop = std::make_unique<engine::HeadlessLoop>(*engine);
        const char* names[] = {"Splash", "Menu", "Game"};
        for (int i = 0; i < 3; ++i) {
            // The builder runs each time its scene is loaded, so it reads addService and extra at
            // that moment, not at registration.
            engine->registerScene(i, names[i], [this, i](engine::Scene& s) {
                auto& title = s.create("AudioTitle");
                title.setLocalPosition({5.0f, 5.0f, 0.0f});
                title.add<engine::TextLabel>("Title");
                if (i == 0) addService(s.create("Audio Service"));
                if (extra[i]) extra[i](s);
            });
        }
        // The scene is built before this call returns, so the service's instance can be used on
        // the next line.
        engine->loadSceneNow(0);
        return *game::AudioManager::instance;
    }

    void step(int frames) { loop->step(frames, kDt); }
    // Frames with the game clock held still until `done` or `realSeconds` pass, so that
    // worker-thread decodes land however busy the machine is.
    void settle(const std::function<bool()>& done, double realSeconds) {
        // The scale is put back afterwards, so a test that had paused or slowed the game stays
        // that way.
        const float scale = engine->time().timeScale;
        engine->time().timeScale = 0.0f;
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        // done is asked first, so no frame runs if it already holds. Running out of time is not
        // reported; the caller has to check the result.
        while (!done() && std::chrono::steady_clock::now() < until) {
            loop->step(1, kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        engine->time().timeScale = scale;
    }
    // Frames with a little real time between them, so worker-thread decodes can land.
    void stepSlowly(double gameSeconds) {
        // Rounding matters because kDt is slightly more than 1/60 in single precision: one second
        // divided by it gives 59.999997, which would be cut to 59 frames instead of 60.
        for (int i = 0; i < static_cast<int>(std::lround(gameSeconds / kDt)); ++i) {
            loop->step(1, kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void load(int scene) {
        engine->loadScene(scene);
        // Unlike start(), which loads at once, this asks for the scene and then runs a frame in
        // which the change can happen.
        step(1);
    }
};

}  // namespace musictest
