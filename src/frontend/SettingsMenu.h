// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Settings;
class Slider;
class TextField;
class TextLabel;
class Toggle;
class WindowControl;
}  // namespace engine

namespace game {

// The settings panel: graphics quality (named by its preset), music and effects volume (the
// effects heard as their slider moves), fullscreen, reduced motion, the comeback reminder,
// the frame-rate readout and the player's name for the local leaderboard, asked for at the
// panel's first opening. Each change is stored and takes effect at once; closing the panel,
// however it is closed, stores what it shows and writes the stored settings.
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
    static constexpr const char* kHighContrast = "HighContrast";
    static constexpr const char* kReduceFlashing = "ReduceFlashing";
    static constexpr float kDefaultQuality = 0.2f;
    static constexpr float kDefaultVolume = 1.0f;
    // The effect that lets the player hear the effects volume.
    static constexpr const char* kSampleSound = "GemCollect";

    engine::Ref<engine::Slider> qualitySlider;
    engine::Ref<engine::Slider> musicVolumeSlider;
    engine::Ref<engine::Slider> effectsVolumeSlider;
    engine::Ref<engine::Toggle> fullscreenToggle;
    engine::Ref<engine::Toggle> reducedMotionToggle;
    engine::Ref<engine::Toggle> notificationsToggle;
    engine::Ref<engine::Toggle> showFpsToggle;
    engine::Ref<engine::Toggle> highContrastToggle;
    engine::Ref<engine::Toggle> reduceFlashingToggle;
    // The quality's preset name, beside the slider.
    engine::Ref<engine::TextLabel> qualityName;
    // The name on the panel, and the dialog that edits it.
    engine::Ref<engine::TextLabel> playerNameText;
    engine::Ref<engine::Object> nameDialog;
    engine::Ref<engine::TextField> nameField;
    // Real seconds between two samples while the effects slider moves.
    double sampleInterval = 0.25;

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
    // Outlines the traffic at once, in a run too.
    void setHighContrast(bool on);
    void setReduceFlashing(bool on);
    // Plays "Button Click" and closes the panel.
    void Close();
    // Opens the name dialog on the current name.
    void EditPlayerName();
    // Stores the dialog's name (an empty or unusable one leaves the login name) and closes it.
    void AcceptPlayerName();
    // Closes the dialog; at the first asking the login name is kept as the answer.
    void CancelPlayerName();

    // The renderer's preset for `quality`, in capitals.
    static std::string presetName(float quality);

    // Whether the player asked for no camera shake, roll or beat pulses.
    static bool reducedMotion(const engine::Settings& settings);
    // The stored choice of a fullscreen window.
    static bool fullscreen(const engine::Settings& settings);
    // Whether the frame-rate readout is wanted.
    static bool showFps(const engine::Settings& settings);
    // Whether hazards get a bright outline that no level colour dims.
    static bool highContrast(const engine::Settings& settings);
    // Whether flashes, glow pulses and beat visuals are held down; until the player sets it,
    // it follows reduced motion.
    static bool reduceFlashing(const engine::Settings& settings);

private:
    void showStoredValues();
    void storeShownValues();
    // The window's own state, or none without a window.
    const engine::WindowControl* window() const;
    void applyQuality(float quality);
    void showPlayerName();
    void closeNameDialog();
    // Plays the sample now if the last one is far enough back, else once it is.
    void sampleEffects();

    double lastSample_ = -1.0e9;
    bool samplePending_ = false;
};

}  // namespace game
