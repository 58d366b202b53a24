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
#include "engine/ui/Toggle.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "frontend/SettingsMenu.h"
#include "music/AudioManager.h"
#include "platform/TempDataDir.h"
#include "platform/local/LocalNotifications.h"
#include "scenes/SettingsPanel.h"
#include "scenes/UiKit.h"

namespace {

namespace fs = std::filesystem;
using game::AudioManager;
using game::SettingsMenu;
constexpr float kDt = 1.0f / 60.0f;

// One start of the game on `dataDir`: a scene with the audio service and a canvas holding
// the settings panel, driven headless with the pointer.
struct SettingsWorld {
    game::UiKit kit;
    game::SettingsPanel panel;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessLoop> loop;

    explicit SettingsWorld(const fs::path& dataDir) {
        engine::EngineConfig config;
        config.folders.dataDir = dataDir;
        engine = std::make_unique<engine::Engine>(config);
        engine->input().setScreenSize({1080.0f, 1920.0f});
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

}  // namespace
