// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/app/OffscreenLoop.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/AudioTags.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "music/AudioManager.h"
#include "scenes/AudioDisplay.h"
#include "support/Pictures.h"

namespace fs = std::filesystem;

namespace {

engine::AudioClip tone(double seconds) {
    engine::AudioClip clip;
    clip.samples.assign(static_cast<std::size_t>(seconds * clip.sampleRate) * 2, 0.0f);
    for (std::size_t i = 0; i < clip.samples.size(); i += 2) {
        clip.samples[i] = clip.samples[i + 1] = 0.3f * std::sin(static_cast<float>(i) * 0.02f);
    }
    return clip;
}

// A sunset: orange at the top to purple at the bottom, a yellow sun in the middle.
std::vector<std::uint8_t> sunsetPng(const fs::path& dir) {
    engine::Image image(240, 240);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 240; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * 240 + x) * 4];
            const float t = static_cast<float>(y) / 240.0f;
            const bool sun = std::hypot(x - 120.0f, y - 130.0f) < 55.0f;
            p[0] = 255;
            p[1] = sun ? 225 : static_cast<std::uint8_t>(130.0f * (1.0f - t));
            p[2] = sun ? 70 : static_cast<std::uint8_t>(40.0f + 170.0f * t);
            p[3] = 255;
        }
    }
    EXPECT_TRUE(image.savePng(dir / "sunset.png"));
    return *engine::files::readFile(dir / "sunset.png");
}

struct Pixels {
    int warm = 0;  // the sunset's yellow and orange, not the record's magenta
    int cyan = 0;
    int bright = 0;
    int total = 0;
};

// Classifies the pixels of a screen rectangle given with y from the bottom.
Pixels count(const engine::Image& img, glm::vec4 r) {
    Pixels c;
    for (int y = static_cast<int>(r.y) + 1; y < static_cast<int>(r.y + r.w) - 1; ++y) {
        for (int x = static_cast<int>(r.x) + 1; x < static_cast<int>(r.x + r.z) - 1; ++x) {
            const std::uint8_t* p = img.pixel(x, img.height - 1 - y);
            ++c.total;
            if (p[0] > 200 && p[1] > 50 && p[2] < 180) ++c.warm;
            if (p[0] < 140 && p[1] > 170 && p[2] > 190) ++c.cyan;
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++c.bright;
        }
    }
    return c;
}

}  // namespace

TEST(AudioDisplay, ShowsTheCoverInsideItsProgressRingBesideTheTitle) {
    const fs::path dir = fs::temp_directory_path() / ("ruvelta-card-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Music");
    fs::create_directories(dir / "Sounds");
    fs::create_directories(dir / "Player");
    ASSERT_EQ(engine::AudioEncoder::encodeFile(tone(1.0), dir / "Music" / "Built In.wav"), "");
    ASSERT_EQ(engine::AudioEncoder::encodeFile(tone(1.0), dir / "Sounds" / "Click.wav"), "");
    const fs::path track = dir / "Player" / "sunset drive.mp3";
    ASSERT_EQ(engine::AudioEncoder::encodeFile(tone(4.0), track), "");
    ASSERT_EQ(engine::AudioTags::write(track, "Sunset Drive — Straße über Nacht", sunsetPng(dir)),
              "");

    engine::EngineConfig config;
    config.folders.assetDir = dir;
    engine::Engine e(config);
    e.registerScene(0, "Card", [&](engine::Scene& s) {
        s.create("Camera").add<engine::Camera>().backgroundColor = {0.05f, 0.02f, 0.12f, 1.0f};
        engine::Object& canvas = s.create("Canvas");
        canvas.add<engine::Canvas>();
        game::buildAudioDisplay(s.engine(), canvas);
        s.engine().settings().setString("ExternalMusicPath", (dir / "Player").string());
        s.create("Audio Service").add<game::AudioManager>();
    });
    e.loadSceneNow(0);
    std::string error;
    auto loop = engine::OffscreenLoop::create(e, {540, 960}, &error);
    ASSERT_TRUE(loop) << error;

    // Before any track of the player's: the built-in record with its magenta label.
    loop->step(1);
    const engine::Image idle = loop->capture();
    EXPECT_TRUE(idle.savePng(picturePath("audio_card_idle.png"), &error));
    engine::UiSystem& ui = e.service<engine::UiSystem>();
    engine::Object& cover = *e.find("AudioTexture");
    const glm::vec4 c = ui.nodeOf(cover)->screenBounds();
    const glm::vec4 middle{c.x + c.z * 0.3f, c.y + c.w * 0.3f, c.z * 0.4f, c.w * 0.4f};
    EXPECT_EQ(count(idle, middle).warm, 0);

    game::AudioManager& audio = *game::AudioManager::instance;
    audio.startRoutine(audio.PlayRandomMusic());
    e.time().timeScale = 0.0f;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!audio.currentMusic && std::chrono::steady_clock::now() < until) {
        loop->step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    e.time().timeScale = 1.0f;
    ASSERT_TRUE(audio.currentMusic);
    engine::Animator& card = *e.find("AudioData")->get<engine::Animator>();
    EXPECT_EQ(card.currentState(), "AudioData Animation");
    // Past the cover's entrance and the first second of progress.
    loop->step(70);
    const engine::Image shot = loop->capture();
    const fs::path file = picturePath("audio_card.png");
    EXPECT_TRUE(shot.savePng(file, &error)) << error;
    std::cout << "screenshot: " << file.string() << "\n";

    // The entrance is over and leaves the cover as it landed.
    EXPECT_EQ(card.currentState(), "Idle");
    EXPECT_EQ(cover.localScale(), glm::vec3(1.0f));
    EXPECT_EQ(e.find("AudioTitle")->get<engine::TextLabel>()->text(),
              "Sunset Drive — Straße über Nacht");
    // The middle of the cover shows the picture; its corners are cut round by the card.
    EXPECT_GT(count(shot, middle).warm, count(shot, middle).total / 2);
    EXPECT_EQ(count(shot, {c.x, c.y, c.z * 0.12f, c.w * 0.12f}).warm, 0);
    // About a quarter of the track has played: the ring is lit from the top clockwise over
    // the upper right and dark on the left.
    const glm::vec4 r = ui.nodeOf(*cover.find("Background"))->screenBounds();
    EXPECT_GT(count(shot, {r.x + r.z * 0.5f, r.y + r.w * 0.5f, r.z * 0.5f, r.w * 0.5f}).cyan, 150);
    EXPECT_EQ(count(shot, {r.x, r.y, r.z * 0.45f, r.w}).cyan, 0);
    EXPECT_GT(audio.audioTextureBackground->fillAmount(), 0.2f);
    // White letters in the title's rectangle.
    EXPECT_GT(count(shot, ui.nodeOf(*e.find("AudioTitle"))->screenBounds()).bright, 200);

    loop.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
