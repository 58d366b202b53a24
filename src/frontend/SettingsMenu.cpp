/*
 * Copies the stored settings into the panel's controls when it is enabled, and copies the controls
 * back and saves when it is disabled. In between, the setters write one key each and, where
 * something must react at once, pass the change to the run, renderer, audio, window or
 * notifications. A control that is not assigned is skipped in both directions, which leaves its
 * stored value alone. The static readers need only the settings, so other code can ask without a
 * panel.
 */
#include "frontend/SettingsMenu.h"

#include "engine/app/WindowControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "music/AudioManager.h"
#include "platform/NotificationService.h"
#include "run/Game.h"

namespace game {

SettingsMenu::SettingsMenu() {
    method("Close", &SettingsMenu::Close);
}

// A key that was never stored reads as 0, so the motion effects are on by default.
bool SettingsMenu::reducedMotion(const engine::Settings& settings) {
    return settings.getInt(kReducedMotion, 0) != 0;
}

bool SettingsMenu::fullscreen(const engine::Settings& settings) {
    return settings.getInt(kFullscreen, 0) != 0;
}

bool SettingsMenu::showFps(const engine::Settings& settings) {
    return settings.getInt(kShowFps, 0) != 0;
}

void SettingsMenu::onEnable() {
    showStoredValues();
}

// Storing here and not in Close() covers a panel hidden in some other way. It also records a
// fullscreen change made with F11, which reaches the switch without notifying and so never passes
// through setFullscreen().
void SettingsMenu::onDisable() {
    storeShownValues();
    settings().save();
}

// F11 switches the window behind the panel's back; the switch follows it.
void SettingsMenu::frameStep() {
    const engine::WindowControl* w = window();
    if (w && fullscreenToggle && fullscreenToggle->isOn() != w->fullscreen())
        fullscreenToggle->setIsOnWithoutNotify(w->fullscreen());
}

// Null stands for both a missing service and a service without a window, so callers need a single
// test.
const engine::WindowControl* SettingsMenu::window() const {
    const auto* w = engine().findService<engine::WindowControl>();
    return w && w->hasWindow() ? w : nullptr;
}

// Controls are set without notifying; otherwise filling the panel would look like the player
// changing each setting.
void SettingsMenu::showStoredValues() {
    const engine::Settings& s = settings();
    if (qualitySlider)
        qualitySlider->setValueWithoutNotify(s.getFloat(kQuality, kDefaultQuality, 0.0f, 1.0f));
    if (musicVolumeSlider)
        musicVolumeSlider->setValueWithoutNotify(s.getFloat(kMusicVolume, kDefaultVolume));
    if (effectsVolumeSlider)
        effectsVolumeSlider->setValueWithoutNotify(s.getFloat(kEffectsVolume, kDefaultVolume));
    const engine::WindowControl* w = window();
    // The real window state wins over the stored choice, which counts only when there is no
    // window.
    if (fullscreenToggle)
        fullscreenToggle->setIsOnWithoutNotify(w ? w->fullscreen() : fullscreen(s));
    if (reducedMotionToggle) reducedMotionToggle->setIsOnWithoutNotify(reducedMotion(s));
    // Unlike the other switches this one defaults to 1, so reminders are on until the player turns
    // them off.
    if (notificationsToggle)
        notificationsToggle->setIsOnWithoutNotify(s.getInt(kNotifications, 1) != 0);
    if (showFpsToggle) showFpsToggle->setIsOnWithoutNotify(showFps(s));
}

void SettingsMenu::storeShownValues() {
    engine::Settings& s = settings();
    if (qualitySlider) s.setFloat(kQuality, qualitySlider->value());
    if (musicVolumeSlider) s.setFloat(kMusicVolume, musicVolumeSlider->value());
    if (effectsVolumeSlider) s.setFloat(kEffectsVolume, effectsVolumeSlider->value());
    // Switches are kept as 1 or 0, which the readers turn back into a bool by comparing with 0.
    if (fullscreenToggle) s.setInt(kFullscreen, fullscreenToggle->isOn() ? 1 : 0);
    if (reducedMotionToggle) s.setInt(kReducedMotion, reducedMotionToggle->isOn() ? 1 : 0);
    if (notificationsToggle) s.setInt(kNotifications, notificationsToggle->isOn() ? 1 : 0);
    if (showFpsToggle) s.setInt(kShowFps, showFpsToggle->isOn() ? 1 : 0);
}

// The store must come first: during a run applyQuality() passes no value on, and the run reads the
// stored one.
void SettingsMenu::setQuality(float quality) {
    settings().setFloat(kQuality, quality);
    applyQuality(quality);
}

void SettingsMenu::applyQuality(float quality) {
    // The run applies its whole look from the stored value; other scenes have only the
    // renderer's preset to change.
    if (Game* run = Game::instance.get()) {
        run->applySettings();
        return;
    }
    engine().service<engine::Renderer>().setQuality(quality);
}

void SettingsMenu::setMusicVolume(float volume) {
    // Stored before the audio manager is told, since applyVolumeSettings() is not given the
    // volume.
    settings().setFloat(kMusicVolume, volume);
    if (AudioManager* audio = AudioManager::instance.get()) audio->applyVolumeSettings();
}

void SettingsMenu::setEffectsVolume(float volume) {
    settings().setFloat(kEffectsVolume, volume);
    if (AudioManager* audio = AudioManager::instance.get()) audio->applyVolumeSettings();
}

void SettingsMenu::setFullscreen(bool on) {
    settings().setInt(kFullscreen, on ? 1 : 0);
    // Goes to the service directly, because window() returns a const pointer that cannot change
    // the mode.
    if (auto* window = engine().findService<engine::WindowControl>()) window->setFullscreen(on);
}

void SettingsMenu::setReducedMotion(bool on) {
    settings().setInt(kReducedMotion, on ? 1 : 0);
}

void SettingsMenu::setNotifications(bool on) {
    settings().setInt(kNotifications, on ? 1 : 0);
    // Turning reminders on only stores the choice; nothing is scheduled here.
    if (!on) engine::NotificationService::of(engine()).cancelAll();
}

// Storing is enough: FpsReadout reads this key again in its frame step.
void SettingsMenu::setShowFps(bool on) {
    settings().setInt(kShowFps, on ? 1 : 0);
}

void SettingsMenu::Close() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect("Button Click");
    // Saving is left to onDisable(), which follows from switching the object off.
    object().setActive(false);
}

}  // namespace game
