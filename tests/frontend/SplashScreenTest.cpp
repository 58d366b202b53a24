// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/app/KeyBindings.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "platform/TempDataDir.h"
#include "run/RunStats.h"
#include "scenes/SceneCatalog.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The real splash on a fresh data folder, with the stored quality the case asks for. The
// splash switches the plain log lines off for the process; they come back afterwards.
struct Splash {
    TempDataDir dir;
    std::optional<engine::Engine> engine;
    std::optional<engine::HeadlessLoop> loop;

    explicit Splash(std::optional<float> storedQuality) {
        engine::EngineConfig config;
        config.folders.dataDir = dir.path;
        if (storedQuality) {
            engine::Settings stored(dir.path / config.settingsFile);
            stored.setFloat("Quality", *storedQuality);
            stored.save();
        }
        engine.emplace(config);
        engine->service<game::RunStats>();
        game::registerScenes(*engine);
        engine->loadSceneNow(0);
        loop.emplace(*engine);
    }
    ~Splash() {
        loop.reset();
        engine.reset();
        engine::Log::setEnabled(true);
    }
    engine::Object* question() { return engine->find("Canvas")->find("Splash/Quality Question"); }
    int scene() { return engine->activeScene()->index(); }
    int plays(const std::string& sound) { return engine->service<game::RunStats>().sounds[sound]; }
    // Presses and releases the pointer over the named answer, as a player would.
    void tap(const std::string& caption) {
        engine::Object* button = question()->find("Panel/" + caption);
        ASSERT_NE(button, nullptr) << caption;
        const engine::UiNode* node = engine->service<engine::UiSystem>().nodeOf(*button);
        ASSERT_NE(node, nullptr) << caption;
        const glm::vec4 b = node->screenBounds();
        loop->hold({b.x + b.z * 0.5f, b.y + b.w * 0.5f});
        loop->step(1, kDt);
        loop->release();
        loop->step(1, kDt);
    }
};

TEST(SplashScreen, TheFirstStartAsksForTheQualityAndStoresTheAnswer) {
    for (const std::optional<float> stored : {std::optional<float>(), std::optional(-1.0f)}) {
        Splash s(stored);
        // The intro plays out before anything is asked.
        s.loop->step(30, kDt);
        ASSERT_NE(s.question(), nullptr);
        EXPECT_FALSE(s.question()->activeSelf());
        s.loop->step(40, kDt);
        ASSERT_TRUE(s.question()->activeInHierarchy());
        EXPECT_EQ(s.plays("StrongCombo"), 1);
        EXPECT_EQ(s.scene(), 0);
        // Nothing moves on until the player answers.
        s.loop->step(120, kDt);
        EXPECT_EQ(s.scene(), 0);

        const int untouched = s.engine->service<engine::Renderer>().qualityLevel();
        s.tap("BALANCED");
        engine::Settings reread(s.dir.path / "settings.json");
        EXPECT_FLOAT_EQ(reread.getFloat("Quality", -1.0f), 0.6f);
        EXPECT_EQ(s.scene(), game::kMenuScene);
        EXPECT_EQ(untouched, 3) << "the renderer's own level until the player answers";
        EXPECT_EQ(s.engine->service<engine::Renderer>().qualityLevel(),
                  engine::Renderer::qualityLevelFor(0.6f));
    }
}

// Without a mouse: the keys start on the suggested answer and Enter takes it.
TEST(SplashScreen, TheQuestionCanBeAnsweredWithTheKeys) {
    Splash s(std::nullopt);
    s.loop->step(70, kDt);
    ASSERT_TRUE(s.question()->activeInHierarchy());
    s.loop->pressKey(engine::Key::Down);
    s.loop->step(1, kDt);
    s.loop->pressKey(engine::Key::Enter);
    s.loop->step(2, kDt);
    engine::Settings reread(s.dir.path / "settings.json");
    EXPECT_FLOAT_EQ(reread.getFloat("Quality", -1.0f), 0.6f);
}

// The line under the answers says where they lead, with the control in the player's hands.
TEST(SplashScreen, TheQuestionsLineNamesTheMenuAndTheControlInUse) {
    Splash s(std::nullopt);
    s.loop->step(70, kDt);
    ASSERT_TRUE(s.question()->activeInHierarchy());
    auto line = [&] { return s.question()->find("Panel/Later")->get<engine::TextLabel>()->text(); };
    EXPECT_EQ(line(), "Click one to go on to the menu; you can change it any time in SETTINGS.");
    s.loop->actWith(engine::InputDevice::Keys);
    s.loop->step(1, kDt);
    EXPECT_EQ(line(),
              "Choose with UP and DOWN, then press ENTER to go on to the menu; you can change it "
              "any time in SETTINGS.");
    // It names the keys the player chose, as soon as they change.
    s.engine->service<engine::KeyBindings>().bind(engine::KeyBindings::Command::Confirm,
                                                  engine::KeyBindings::Device::Keys, SDLK_k);
    s.loop->step(1, kDt);
    EXPECT_EQ(line(),
              "Choose with UP and DOWN, then press K to go on to the menu; you can change it "
              "any time in SETTINGS.");
    s.loop->actWith(engine::InputDevice::Touch);
    s.loop->step(1, kDt);
    EXPECT_EQ(line(), "Tap one to go on to the menu; you can change it any time in SETTINGS.");
}

// The stored quality is the renderer's level from the splash on, so the menu and the run
// draw at the one level the player chose.
TEST(SplashScreen, AStoredQualityGoesStraightOnAfterTheIntro) {
    Splash s(0.2f);
    EXPECT_EQ(s.engine->service<engine::Renderer>().qualityLevel(), 1);
    s.loop->step(70, kDt);
    EXPECT_EQ(s.scene(), game::kMenuScene);
    EXPECT_EQ(s.plays("StrongCombo"), 0);
    EXPECT_FLOAT_EQ(s.engine->settings().getFloat("Quality", -1.0f), 0.2f);
}

TEST(SplashScreen, TheIntroPlaysItsOwnSoundOverSparksThatGoWhenItEnds) {
    Splash s(std::nullopt);
    s.loop->step(2, kDt);
    auto* voice = s.engine->find("Canvas")->find("Splash")->get<engine::AudioVoice>();
    ASSERT_NE(voice, nullptr);
    EXPECT_NE(voice->clip(), nullptr);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_NE(s.engine->find("Particle System"), nullptr);
    engine::Camera* camera = engine::Camera::main(*s.engine);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->backgroundColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    s.loop->step(70, kDt);
    ASSERT_TRUE(s.question()->activeInHierarchy());
    EXPECT_EQ(s.engine->find("Particle System"), nullptr) << "hidden with the intro's end";
    EXPECT_EQ(camera->backgroundColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f))
        << "and the sky goes black";
}

// Once the splash switches the log off only warnings remain, unless the log is verbose.
TEST(SplashScreen, TheLogKeepsItsWarningsOnceTheSplashSwitchesItOffAndAllIfVerbose) {
    for (const bool verbose : {false, true}) {
        std::vector<std::string> lines;
        engine::Log::setVerbose(verbose);
        engine::Log::setSink(
            [&](engine::Log::Level, std::string_view line) { lines.emplace_back(line); });
        {
            Splash s(0.2f);
            engine::Log::info("chatter");
            engine::Log::warning("the save could not be read");
        }
        engine::Log::setSink({});
        engine::Log::setVerbose(false);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "chatter"), verbose ? 1 : 0) << verbose;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "the save could not be read"), 1);
    }
}

}  // namespace
