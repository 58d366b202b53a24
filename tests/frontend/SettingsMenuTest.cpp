// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/HeadlessLoop.h"
#include "engine/app/Window.h"
#include "engine/app/WindowControl.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "frontend/SettingsMenu.h"
#include "music/AudioManager.h"
#include "platform/PlayerName.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalNotifications.h"
#include "run/RunStats.h"
#include "scenes/SettingsPanel.h"
#include "scenes/UiKit.h"

namespace {

namespace fs = std::filesystem;
using game::AudioManager;
using game::SettingsMenu;
constexpr float kDt = 1.0f / 60.0f;

// One start of the game on `dataDir`: a scene with the audio service and a canvas holding
// the settings panel, driven headless with the pointer. Unless `named` is false the player
// has answered the name question before.
struct SettingsWorld {
    game::UiKit kit;
    game::SettingsPanel panel;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessLoop> loop;

    explicit SettingsWorld(const fs::path& dataDir, bool named = true) {
        engine::EngineConfig config;
        config.folders.dataDir = dataDir;
        engine = std::make_unique<engine::Engine>(config);
        engine->input().setScreenSize({1080.0f, 1920.0f});
        engine->service<game::RunStats>();
        engine::Settings& s = engine->settings();
        if (named && !s.hasKey(engine::PlayerName::kSetting))
            s.setString(engine::PlayerName::kSetting, "Tester");
        engine->registerScene(1, "Menu", [this](engine::Scene& s) {
            s.create("Main Camera").add<engine::Camera>();
            s.create("Audio Service").add<AudioManager>();
            engine::Object& canvas = s.create("Canvas");
            canvas.add<engine::Canvas>();
            panel = game::SettingsPanel::build(canvas, kit);
        });
        engine->loadSceneNow(1);
        loop = std::make_unique<engine::HeadlessLoop>(*engine);
        loop->step(1, kDt);
    }
    ~SettingsWorld() {
        loop.reset();
        engine.reset();
    }

    void open() {
        panel.panel->setActive(true);
        loop->step(1, kDt);
    }
    glm::vec4 bounds(const engine::Component& c) {
        const engine::UiNode* node = engine->service<engine::UiSystem>().nodeOf(c.object());
        EXPECT_NE(node, nullptr) << c.object().name();
        return node ? node->screenBounds() : glm::vec4(0.0f);
    }
    // Presses at a fraction of the control's width, halfway up, and lets go there.
    void press(const engine::Component& c, float along = 0.5f) {
        const glm::vec4 b = bounds(c);
        loop->hold({b.x + b.z * along, b.y + b.w * 0.5f});
        loop->step(1, kDt);
        loop->release();
        loop->step(1, kDt);
    }
    void close() { press(*panel.panel->find("Panel/CloseButton")->get<engine::Button>()); }
    void press(const std::string& path) { press(*panel.panel->find(path)->get<engine::Button>()); }
    int plays(const std::string& sound) { return engine->service<game::RunStats>().sounds[sound]; }
    engine::Object& dialog() { return *panel.panel->find("Player Name"); }
    engine::TextField& field() { return *dialog().find("Panel/Field")->get<engine::TextField>(); }
    std::string shownName() {
        return panel.panel->find("Panel/Player Name Row/Name Button/Text")
            ->get<engine::TextLabel>()
            ->text();
    }
    // Types into the dialog's field, then takes it.
    void answer(const std::string& typed, int backspaces = 0) {
        for (int i = 0; i < backspaces; ++i) {
            loop->pressKey(engine::Key::Backspace);
            loop->step(1, kDt);
        }
        loop->type(typed);
        loop->step(1, kDt);
        press("Player Name/Panel/OK");
    }
    SettingsMenu& menu() { return *panel.menu; }
    float bus(int index) { return engine->service<engine::AudioSystem>().mixer().busVolume(index); }
};

// What a fresh start would read from the disk.
engine::Settings stored(const TempDataDir& dir) {
    return engine::Settings(dir.path / "settings.json");
}

TEST(SettingsMenu, ChoicesTakeEffectAtOnceAreSavedOnCloseAndComeBackAfterARestart) {
    TempDataDir dir;
    {
        SettingsWorld w(dir.path);
        w.open();
        w.press(*w.panel.qualitySlider, 0.9f);
        w.press(*w.panel.musicVolumeSlider, 0.25f);
        w.press(*w.panel.effectsVolumeSlider, 0.5f);
        w.press(*w.panel.fullscreenToggle);
        w.press(*w.panel.reducedMotionToggle);
        const float quality = w.panel.qualitySlider->value();
        EXPECT_NEAR(quality, 0.9f, 0.05f);
        EXPECT_NEAR(w.panel.musicVolumeSlider->value(), 0.25f, 0.05f);
        // Heard and seen at once: the mixer's buses and the renderer's preset.
        EXPECT_FLOAT_EQ(w.bus(AudioManager::kMusicBus), w.panel.musicVolumeSlider->value());
        EXPECT_FLOAT_EQ(w.bus(AudioManager::kEffectsBus), w.panel.effectsVolumeSlider->value());
        EXPECT_EQ(w.engine->service<engine::Renderer>().qualityLevel(),
                  engine::Renderer::qualityLevelCount() - 1);
        EXPECT_TRUE(SettingsMenu::reducedMotion(w.engine->settings()));
        // Nothing is written while the panel is open...
        EXPECT_FALSE(stored(dir).hasKey("MusicVolume"));
        w.close();
        EXPECT_FALSE(w.panel.panel->activeSelf());
        // ...and everything once it closes.
        const engine::Settings disk = stored(dir);
        EXPECT_FLOAT_EQ(disk.getFloat("Quality"), quality);
        EXPECT_FLOAT_EQ(disk.getFloat("MusicVolume"), w.panel.musicVolumeSlider->value());
        EXPECT_FLOAT_EQ(disk.getFloat("EffectsVolume"), w.panel.effectsVolumeSlider->value());
        EXPECT_EQ(disk.getInt("Fullscreen"), 1);
        EXPECT_EQ(disk.getInt("ReducedMotion"), 1);
    }
    SettingsWorld again(dir.path);
    // The audio service sets the buses from the stored volumes as it starts.
    EXPECT_NEAR(again.bus(AudioManager::kMusicBus), 0.25f, 0.05f);
    EXPECT_NEAR(again.bus(AudioManager::kEffectsBus), 0.5f, 0.05f);
    EXPECT_TRUE(SettingsMenu::fullscreen(again.engine->settings()));
    again.open();
    EXPECT_NEAR(again.panel.qualitySlider->value(), 0.9f, 0.05f);
    EXPECT_NEAR(again.panel.musicVolumeSlider->value(), 0.25f, 0.05f);
    EXPECT_NEAR(again.panel.effectsVolumeSlider->value(), 0.5f, 0.05f);
    EXPECT_TRUE(again.panel.fullscreenToggle->isOn());
    EXPECT_TRUE(again.panel.reducedMotionToggle->isOn());
    // Turned back off, motion is allowed again.
    again.press(*again.panel.reducedMotionToggle);
    EXPECT_FALSE(SettingsMenu::reducedMotion(again.engine->settings()));
}

TEST(SettingsMenu, ClosingByTheBackKeyAndQuittingWithThePanelOpenBothSave) {
    TempDataDir dir;
    {
        SettingsWorld w(dir.path);
        // A first start stores nothing until the player changes something.
        EXPECT_FALSE(fs::exists(dir.path / "settings.json"));
        w.open();
        w.press(*w.panel.effectsVolumeSlider, 0.8f);
        // The back key closes the top panel by deactivating it.
        w.panel.panel->setActive(false);
        EXPECT_NEAR(stored(dir).getFloat("EffectsVolume"), 0.8f, 0.05f);

        w.open();
        w.press(*w.panel.musicVolumeSlider, 0.6f);
        // Still what the first close wrote.
        EXPECT_FLOAT_EQ(stored(dir).getFloat("MusicVolume"), 1.0f);
    }
    // The app quit with the panel still open.
    EXPECT_NEAR(stored(dir).getFloat("MusicVolume"), 0.6f, 0.05f);
}

TEST(SettingsMenu, TheFullscreenSwitchChangesTheWindowAtOnce) {
    // A real window on SDL's own offscreen display, so no screen is needed.
    const char* driver = getenv("SDL_VIDEODRIVER");
    const std::string before = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    std::unique_ptr<engine::Window> window =
        engine::Window::create("Settings", {540, 960}, false, &error);
    if (driver)
        setenv("SDL_VIDEODRIVER", before.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no offscreen window: " << error;
    TempDataDir dir;
    {
        SettingsWorld w(dir.path);
        auto& control = w.engine->service<engine::WindowControl>();
        control.attach(window.get());
        w.open();
        EXPECT_FALSE(w.panel.fullscreenToggle->isOn());
        w.press(*w.panel.fullscreenToggle);
        EXPECT_TRUE(window->fullscreen());
        // Left by F11 meanwhile: the switch follows the window, and closing stores that.
        window->setFullscreen(false);
        w.loop->step(1, kDt);
        EXPECT_FALSE(w.panel.fullscreenToggle->isOn());
        w.close();
        EXPECT_EQ(stored(dir).getInt("Fullscreen"), 0);
        w.open();
        w.press(*w.panel.fullscreenToggle);
        EXPECT_TRUE(window->fullscreen());
        w.close();
        control.attach(nullptr);
    }
    EXPECT_EQ(stored(dir).getInt("Fullscreen"), 1);
}

TEST(SettingsMenu, TheNotificationsSwitchTurnsTheReminderOffAndCancelsThePendingOne) {
    TempDataDir dir;
    SettingsWorld w(dir.path);
    auto& notifications = w.engine->service<engine::LocalNotifications>();
    notifications.schedule({"Ruvelta is waiting for you!", "Gave up already!?", "large_icon", {}},
                           "RuveltaReminder");
    w.open();
    EXPECT_TRUE(w.panel.notificationsToggle->isOn()) << "on until the player says otherwise";
    w.press(*w.panel.notificationsToggle);
    EXPECT_EQ(w.engine->settings().getInt(SettingsMenu::kNotifications, 1), 0);
    EXPECT_TRUE(notifications.pending().empty());
    w.close();
    EXPECT_EQ(stored(dir).getInt(SettingsMenu::kNotifications, 1), 0);
}

TEST(SettingsMenu, TheQualitySliderNamesItsPreset) {
    TempDataDir dir;
    SettingsWorld w(dir.path);
    w.engine->settings().setFloat(SettingsMenu::kQuality, 0.6f);
    w.open();
    auto name = [&] { return w.menu().qualityName->text(); };
    EXPECT_EQ(name(), "HIGH");
    w.press(*w.panel.qualitySlider, 0.98f);
    EXPECT_EQ(name(), "ULTRA");
    w.press(*w.panel.qualitySlider, 0.02f);
    EXPECT_EQ(name(), "VERY LOW");
}

TEST(SettingsMenu, TheEffectsSliderIsHeardAsItMovesAFewTimesASecondAndAfterTheLastMove) {
    TempDataDir dir;
    SettingsWorld w(dir.path);
    w.open();
    const glm::vec4 b = w.bounds(*w.panel.effectsVolumeSlider);
    const int before = w.plays(SettingsMenu::kSampleSound);
    // Half a second of dragging from left to right, a new value every frame.
    for (int i = 0; i < 30; ++i) {
        w.loop->hold({b.x + b.z * (0.1f + 0.025f * static_cast<float>(i)), b.y + b.w * 0.5f});
        w.loop->step(1, kDt);
    }
    w.loop->release();
    w.loop->step(60, kDt);
    // At once, after 0.25 s, and once more for where the drag ended.
    EXPECT_EQ(w.plays(SettingsMenu::kSampleSound) - before, 3);
    EXPECT_NEAR(w.bus(AudioManager::kEffectsBus), 0.825f, 0.05f);
    // The music slider is no sample.
    w.press(*w.panel.musicVolumeSlider, 0.3f);
    EXPECT_EQ(w.plays(SettingsMenu::kSampleSound) - before, 3);
}

TEST(SettingsMenu, TheNameIsAskedAtTheFirstOpeningOnlyAndKeptToOnePrintableLine) {
    TempDataDir dir;
    const std::string login = engine::PlayerName::systemDefault();
    {
        SettingsWorld w(dir.path, false);
        w.open();
        ASSERT_TRUE(w.dialog().activeSelf()) << "asked at the first opening";
        EXPECT_EQ(w.field().text(), login) << "the login name to start from";
        EXPECT_TRUE(w.engine->input().typingText());
        // Spaces, a tab and a line break in a name typed or pasted make one line.
        w.answer("  Ada \t\n Lovelace  ", static_cast<int>(login.size()));
        EXPECT_FALSE(w.dialog().activeSelf());
        EXPECT_FALSE(w.engine->input().typingText()) << "the keys work the game again";
        EXPECT_EQ(w.shownName(), "Ada Lovelace");
        w.close();
        w.open();
        EXPECT_FALSE(w.dialog().activeSelf()) << "asked once";
    }
    const struct {
        const char* typed;
        std::string stored;
    } cases[] = {
        // Longer than a row holds: cut to 16 characters (not bytes).
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "abcdefghijkl",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "abcdefgh"},
        // Backspaces typed in one frame are edits in order.
        {"Bobx\b\bb", "Bob"},
        // Broken UTF-8 and control characters never enter.
        {"Jo\xff\x01\x1b[31mn", "Jo[31mn"},
        // Nothing printable, or nothing at all: the login name stands.
        {"   ", login},
        {"", login},
    };
    SettingsWorld w(dir.path);
    w.open();
    EXPECT_EQ(w.shownName(), "Ada Lovelace") << "kept across a restart";
    for (const auto& c : cases) {
        w.press("Panel/Player Name Row/Name Button");
        ASSERT_TRUE(w.dialog().activeSelf());
        w.answer(c.typed, 40);
        EXPECT_EQ(w.shownName(), c.stored) << c.typed;
        EXPECT_EQ(engine::PlayerName::read(stored(dir)), c.stored) << c.typed;
    }
    // CANCEL keeps the name.
    w.press("Panel/Player Name Row/Name Button");
    w.loop->type("Zed");
    w.loop->step(1, kDt);
    w.press("Player Name/Panel/Cancel");
    EXPECT_EQ(w.shownName(), login);
}

TEST(SettingsMenu, CancellingTheFirstQuestionKeepsTheLoginNameAndAsksNoMore) {
    TempDataDir dir;
    SettingsWorld w(dir.path, false);
    w.open();
    w.press("Player Name/Panel/Cancel");
    EXPECT_FALSE(w.dialog().activeSelf());
    EXPECT_TRUE(stored(dir).hasKey(engine::PlayerName::kSetting));
    w.close();
    w.open();
    EXPECT_FALSE(w.dialog().activeSelf());
    EXPECT_EQ(w.shownName(), engine::PlayerName::systemDefault());
}

}  // namespace

namespace {

TEST(SettingsMenu, HighContrastOutlinesAtOnceAndReduceFlashingFollowsReducedMotionUntilSet) {
    TempDataDir dir;
    {
        SettingsWorld w(dir.path);
        w.open();
        engine::Toggle& contrast = *w.menu().highContrastToggle;
        engine::Toggle& flashing = *w.menu().reduceFlashingToggle;
        EXPECT_FALSE(contrast.isOn());
        EXPECT_FALSE(flashing.isOn());
        w.press(contrast);
        EXPECT_TRUE(w.engine->service<engine::Renderer>().outline());
        // Reduced motion brings steady light with it while the player has not chosen.
        w.press(*w.panel.reducedMotionToggle);
        EXPECT_TRUE(flashing.isOn());
        EXPECT_TRUE(SettingsMenu::reduceFlashing(w.engine->settings()));
        w.close();
        const engine::Settings disk = stored(dir);
        EXPECT_EQ(disk.getInt(SettingsMenu::kHighContrast), 1);
        EXPECT_FALSE(disk.hasKey(SettingsMenu::kReduceFlashing)) << "still following";
    }
    SettingsWorld again(dir.path);
    again.open();
    EXPECT_TRUE(again.menu().highContrastToggle->isOn());
    EXPECT_TRUE(again.menu().reduceFlashingToggle->isOn());
    // Chosen off, it stays off with reduced motion on.
    again.press(*again.menu().reduceFlashingToggle);
    again.close();
    EXPECT_FALSE(SettingsMenu::reduceFlashing(stored(dir)));
    EXPECT_TRUE(SettingsMenu::reducedMotion(stored(dir)));
}

}  // namespace
