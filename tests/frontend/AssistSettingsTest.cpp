// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "frontend/Captions.h"
#include "music/AudioManager.h"
#include "platform/PlayerName.h"
#include "platform/TempDataDir.h"
#include "progress/Assists.h"
#include "scenes/SettingsPanel.h"
#include "scenes/UiKit.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The settings panel alone on a phone-sized screen, with muted effects and no captions
// choice stored yet.
struct PanelWorld {
    // The members are in order of dependence: the engine is configured from this folder and the
    // loop runs on the engine, so destruction in reverse order keeps the folder until last.
    TempDataDir dir;
    game::UiKit kit;
    game::SettingsPanel panel;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessLoop> loop;

    PanelWorld() {
        engine = std::make_unique<engine::Engine>(dir.config());
        engine->input().setScreenSize({1080.0f, 1920.0f});
        engine->settings().setString(engine::PlayerName::kSetting, "Tester");
        // Muted effects with no captions choice stored make captions start out on, which the test
        // checks first.
        engine->settings().setFloat("EffectsVolume", 0.0f);
        // The builder fills in `panel` through `this`, so the scene must be loaded before the
        // panel is used and this object must stay where it is.
        engine->registerScene(1, "Menu", [this](engine::Scene& s) {
            s.create("Main Camera").add<engine::Camera>();
            s.create("Audio Service").add<game::AudioManager>();
            engine::Object& canvas = s.create("Canvas");
            canvas.add<engine::Canvas>();
            panel = game::SettingsPanel::build(canvas, kit);
        });
        engine->loadSceneNow(1);
        loop = std::make_unique<engine::HeadlessLoop>(*engine);
        panel.panel->setActive(true);
        loop->step(2, kDt);
    }
    // The loop holds on to the engine, so it goes first, and both go while the folder, kit and
    // panel still exist.
    ~PanelWorld() {
        loop.reset();
        engine.reset();
    }

    // Paths are relative to the settings panel's "Panel" child. The result of find() is
    // dereferenced unchecked, so the path must exist.
    engine::Object& row(const char* path) {
        return *panel.panel->find(std::string("Panel/") + path);
    }
    glm::vec4 bounds(engine::Object& o) {
        return engine->service<engine::UiSystem>().nodeOf(o)->screenBounds();
    }
    // Presses the middle of the object: bounds are x, y, width and height, so z and w are halved.
    // The press and the release each get a frame of their own. The object must be on the screen,
    // so scroll it into view first.
    void press(engine::Object& o) {
        const glm::vec4 b = bounds(o);
        loop->hold({b.x + b.z * 0.5f, b.y + b.w * 0.5f});
        loop->step(1, kDt);
        loop->release();
        loop->step(1, kDt);
    }
    engine::Settings& settings() { return engine->settings(); }
};

TEST(AssistSettings, TheBlockScrollsIntoViewAndStoresEachChoice) {
    PanelWorld w;
    engine::Object& captions = w.row("Captions/Switch");
    EXPECT_LT(w.bounds(captions).y, 0.0f) << "below the screen until scrolled";
    EXPECT_TRUE(captions.get<engine::Toggle>()->isOn()) << "muted effects: captions on";
    EXPECT_TRUE(w.row("Speed 100%/On").activeSelf());
    w.loop->scroll(-10.0f);
    // Thirty frames, half a second at kDt, let the scrolling take effect before positions are
    // read.
    w.loop->step(30, kDt);
    EXPECT_GE(w.bounds(captions).y, 0.0f) << "scrolled into view";
    EXPECT_GE(w.bounds(w.row("Speed 70%")).y, 0.0f);

    w.press(w.row("Speed 80%"));
    // The setting holds a factor, not a percentage: 80% is stored as 0.8.
    EXPECT_FLOAT_EQ(w.settings().getFloat(game::Assists::kSpeedSetting), 0.8f);
    for (const char* speed : {"100%", "90%", "80%", "70%"})
        EXPECT_EQ(w.row((std::string("Speed ") + speed + "/On").c_str()).activeSelf(),
                  std::string(speed) == "80%")
            << speed;
    w.press(w.row("Extra Shield/Switch"));
    EXPECT_EQ(w.settings().getInt(game::Assists::kShieldSetting), 1);
    w.press(captions);
    // The default of -1 tells a stored "off" from nothing stored, which a default of 0 would hide.
    EXPECT_EQ(w.settings().getInt(game::Captions::kSetting, -1), 0);
    EXPECT_FALSE(game::Captions::enabled(w.settings())) << "the choice outlasts the mute";

    // Stored, the choices show again at the next opening.
    w.panel.panel->setActive(false);
    // Runs a frame with the panel closed, so that showing it again is a real opening that has to
    // read the stored choices.
    w.loop->step(1, kDt);
    w.panel.panel->setActive(true);
    w.loop->step(1, kDt);
    EXPECT_TRUE(w.row("Speed 80%/On").activeSelf());
    EXPECT_TRUE(w.row("Extra Shield/Switch").get<engine::Toggle>()->isOn());
    EXPECT_FALSE(captions.get<engine::Toggle>()->isOn());
}

}  // namespace
