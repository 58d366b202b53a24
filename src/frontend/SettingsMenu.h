#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Settings;
class Slider;
class Toggle;
class WindowControl;
}  // namespace engine

namespace game {

// The settings panel: graphics quality, music and effects volume, fullscreen, reduced
// motion and the comeback reminder. Each change is stored and takes effect at once; closing the
// panel, however it is closed, stores what it shows and writes the stored settings.
class SettingsMenu : public engine::Behaviour {
    ENGINE_COMPONENT(SettingsMenu)
public:
    static constexpr const char* kQuality = "Quality";
    static constexpr const char* kMusicVolume = "MusicVolume";
    static constexpr const char* kEffectsVolume = "EffectsVolume";
    static constexpr const char* kFullscreen = "Fullscreen";
    static constexpr const char* kReducedMotion = "ReducedMotion";
    static constexpr const char* kNotifications = "Notifications";
    static constexpr const char* kShowFps = "ShowFps";
    static constexpr float kDefaultQuality = 0.2f;
    static constexpr float kDefaultVolume = 1.0f;

    engine::Ref<engine::Slider> qualitySlider;
    engine::Ref<engine::Slider> musicVolumeSlider;
    engine::Ref<engine::Slider> effectsVolumeSlider;
    engine::Ref<engine::Toggle> fullscreenToggle;
    engine::Ref<engine::Toggle> reducedMotionToggle;
    engine::Ref<engine::Toggle> notificationsToggle;
    engine::Ref<engine::Toggle> showFpsToggle;

    SettingsMenu();

    void onEnable() override;
    void onDisable() override;
    void frameStep() override;

    void setQuality(float quality);
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);
    void setFullscreen(bool on);
    void setReducedMotion(bool on);
    // Off also cancels the reminder already pending.
    void setNotifications(bool on);
    void setShowFps(bool on);
    // Plays "Button Click" and closes the panel.
    void Close();

    // Whether the player asked for no camera shake, roll or beat pulses.
    static bool reducedMotion(const engine::Settings& settings);
    // The stored choice of a fullscreen window.
    static bool fullscreen(const engine::Settings& settings);
    // Whether the frame-rate readout is wanted.
    static bool showFps(const engine::Settings& settings);

private:
    void showStoredValues();
    void storeShownValues();
    // The window's own state, or none without a window.
    const engine::WindowControl* window() const;
    void applyQuality(float quality);
};

}  // namespace game
