// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/SettingsMenu.h"

#include "engine/app/WindowControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/render/QualityPreset.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "music/AudioManager.h"
#include "platform/NotificationService.h"
#include "platform/PlayerName.h"
#include "run/Game.h"

namespace game {

namespace {

void playSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name);
}

}  // namespace

// Only the handlers without arguments are registered by name; the setters, which take a value, are
// not.
SettingsMenu::SettingsMenu() {
    method("Close", &SettingsMenu::Close);
    method("EditPlayerName", &SettingsMenu::EditPlayerName);
    method("AcceptPlayerName", &SettingsMenu::AcceptPlayerName);
    method("CancelPlayerName", &SettingsMenu::CancelPlayerName);
}

// Maps the quality to a level and uses that as the index into the preset list. The name is copied,
// so the capitals do not alter the preset itself; only a to z are changed.
std::string SettingsMenu::presetName(float quality) {
    const int level = engine::Renderer::qualityLevelFor(quality);
    std::string name = engine::QualityPreset::all()[static_cast<std::size_t>(level)].name;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

bool SettingsMenu::reducedMotion(const engine::Settings& settings) {
    return settings.getInt(kReducedMotion, 0) != 0;
}

// The stored choice, which can differ from the window's real state; showStoredValues prefers the
// window when there is one.
bool SettingsMenu::fullscreen(const engine::Settings& settings) {
    return settings.getInt(kFullscreen, 0) != 0;
}

bool SettingsMenu::showFps(const engine::Settings& settings) {
    return settings.getInt(kShowFps, 0) != 0;
}

bool SettingsMenu::highContrast(const engine::Settings& settings) {
    return settings.getInt(kHighContrast, 0) != 0;
}

// Follows reduced motion until it has a value of its own. With reduced motion on and no key stored
// this is true; with 0 stored it is false, whatever reduced motion says.
bool SettingsMenu::reduceFlashing(const engine::Settings& settings) {
    if (!settings.hasKey(kReduceFlashing)) return reducedMotion(settings);
    return settings.getInt(kReduceFlashing, 0) != 0;
}

// The dialog is closed before the first-time question may open it; the other way round, the
// question would vanish at once. Clearing samplePending_ drops a sample left over from the last
// opening.
void SettingsMenu::onEnable() {
    showStoredValues();
    samplePending_ = false;
    closeNameDialog();
    // Asked once: until the player has answered, the first opening asks.
    if (nameDialog && !settings().hasKey(engine::PlayerName::kSetting)) EditPlayerName();
}

// The setters change the settings without saving them; closing the panel is what saves them.
void SettingsMenu::onDisable() {
    storeShownValues();
    settings().save();
}

void SettingsMenu::frameStep() {
    // F11 switches the window behind the panel's back; the switch follows it.
    const engine::WindowControl* w = window();
    // Set without notifying, since the window has already changed and needs no second request.
    if (w && fullscreenToggle && fullscreenToggle->isOn() != w->fullscreen())
        fullscreenToggle->setIsOnWithoutNotify(w->fullscreen());
    // The last move of a drag is heard too, once the interval allows.
    if (samplePending_) sampleEffects();
}

// Gives null both without a WindowControl and when it has no window, so callers need a single test
// before they fall back on the stored choice.
const engine::WindowControl* SettingsMenu::window() const {
    const auto* w = engine().findService<engine::WindowControl>();
    return w && w->hasWindow() ? w : nullptr;
}

// Fills each attached control without notifying. With notifications, opening the panel could run
// the setters, which would store values again and play the sample sound.
void SettingsMenu::showStoredValues() {
    const engine::Settings& s = settings();
    if (qualitySlider)
        qualitySlider->setValueWithoutNotify(s.getFloat(kQuality, kDefaultQuality, 0.0f, 1.0f));
    if (musicVolumeSlider)
        musicVolumeSlider->setValueWithoutNotify(s.getFloat(kMusicVolume, kDefaultVolume));
    if (effectsVolumeSlider)
        effectsVolumeSlider->setValueWithoutNotify(s.getFloat(kEffectsVolume, kDefaultVolume));
    const engine::WindowControl* w = window();
    if (fullscreenToggle)
        fullscreenToggle->setIsOnWithoutNotify(w ? w->fullscreen() : fullscreen(s));
    if (reducedMotionToggle) reducedMotionToggle->setIsOnWithoutNotify(reducedMotion(s));
    if (notificationsToggle)
        notificationsToggle->setIsOnWithoutNotify(s.getInt(kNotifications, 1) != 0);
    if (showFpsToggle) showFpsToggle->setIsOnWithoutNotify(showFps(s));
    if (highContrastToggle) highContrastToggle->setIsOnWithoutNotify(highContrast(s));
    if (reduceFlashingToggle) reduceFlashingToggle->setIsOnWithoutNotify(reduceFlashing(s));
    if (qualityName)
        qualityName->setText(presetName(s.getFloat(kQuality, kDefaultQuality, 0.0f, 1.0f)));
    showPlayerName();
}

// Copies what the controls show into the settings, and a control that is not attached leaves its
// setting untouched. Reduced motion has to be stored before the flashing switch is compared,
// because reduceFlashing() may read it.
void SettingsMenu::storeShownValues() {
    engine::Settings& s = settings();
    if (qualitySlider) s.setFloat(kQuality, qualitySlider->value());
    if (musicVolumeSlider) s.setFloat(kMusicVolume, musicVolumeSlider->value());
    if (effectsVolumeSlider) s.setFloat(kEffectsVolume, effectsVolumeSlider->value());
    if (fullscreenToggle) s.setInt(kFullscreen, fullscreenToggle->isOn() ? 1 : 0);
    if (reducedMotionToggle) s.setInt(kReducedMotion, reducedMotionToggle->isOn() ? 1 : 0);
    if (notificationsToggle) s.setInt(kNotifications, notificationsToggle->isOn() ? 1 : 0);
    if (showFpsToggle) s.setInt(kShowFps, showFpsToggle->isOn() ? 1 : 0);
    if (highContrastToggle) s.setInt(kHighContrast, highContrastToggle->isOn() ? 1 : 0);
    // Left unset while it shows what reduced motion implies, so it keeps following it.
    if (reduceFlashingToggle && reduceFlashingToggle->isOn() != reduceFlashing(s))
        s.setInt(kReduceFlashing, reduceFlashingToggle->isOn() ? 1 : 0);
}

// Stores before applying, because a running game takes the quality from the settings and not from
// an argument.
void SettingsMenu::setQuality(float quality) {
    settings().setFloat(kQuality, quality);
    if (qualityName) qualityName->setText(presetName(quality));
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
    settings().setFloat(kMusicVolume, volume);
    // Called after the setting is written, as applyVolumeSettings is not handed the new volume.
    if (AudioManager* audio = AudioManager::instance.get()) audio->applyVolumeSettings();
}

void SettingsMenu::setEffectsVolume(float volume) {
    settings().setFloat(kEffectsVolume, volume);
    if (AudioManager* audio = AudioManager::instance.get()) audio->applyVolumeSettings();
    // Marked as pending before the attempt: if the interval has not passed, the mark stays and
    // frameStep tries again; if the sound plays, sampleEffects clears it.
    samplePending_ = true;
    sampleEffects();
}

void SettingsMenu::sampleEffects() {
    // Real time: the panel also opens over a paused run.
    const double now = time().realtimeSinceStartup;
    // Keeps a drag from playing a sound at every move. With an interval of 0.2 s and a sample at
    // 10.0 s, moves at 10.05 and 10.1 s stay pending, and one sample plays in the first frame from
    // 10.2 s on.
    if (now - lastSample_ < sampleInterval) return;
    lastSample_ = now;
    samplePending_ = false;
    playSound(kSampleSound);
}

// The choice is stored even when there is no WindowControl to act on it.
void SettingsMenu::setFullscreen(bool on) {
    settings().setInt(kFullscreen, on ? 1 : 0);
    if (auto* window = engine().findService<engine::WindowControl>()) window->setFullscreen(on);
}

void SettingsMenu::setReducedMotion(bool on) {
    settings().setInt(kReducedMotion, on ? 1 : 0);
    // The flashing switch may have just changed along with reduced motion. If it has a stored
    // value of its own, this shows that value again.
    if (reduceFlashingToggle)
        reduceFlashingToggle->setIsOnWithoutNotify(reduceFlashing(settings()));
}

// Switching off also cancels what is already scheduled; switching on schedules nothing here.
void SettingsMenu::setNotifications(bool on) {
    settings().setInt(kNotifications, on ? 1 : 0);
    if (!on) engine::NotificationService::of(engine()).cancelAll();
}

// Storing is enough, as FpsReadout reads the setting every frame.
void SettingsMenu::setShowFps(bool on) {
    settings().setInt(kShowFps, on ? 1 : 0);
}

void SettingsMenu::setHighContrast(bool on) {
    settings().setInt(kHighContrast, on ? 1 : 0);
    // The outline is set on the renderer at once, whether or not a run is in progress.
    engine().service<engine::Renderer>().setOutline(on);
}

// Once this is stored, the setting no longer follows reduced motion.
void SettingsMenu::setReduceFlashing(bool on) {
    settings().setInt(kReduceFlashing, on ? 1 : 0);
}

void SettingsMenu::Close() {
    playSound("Button Click");
    object().setActive(false);
}

void SettingsMenu::showPlayerName() {
    if (playerNameText) playerNameText->setText(engine::PlayerName::read(settings()));
}

// Opens with the stored name in the field, so text left from a cancelled edit does not come back.
void SettingsMenu::EditPlayerName() {
    engine::Object* dialog = nameDialog.get();
    if (!dialog) return;
    if (nameField) nameField->setText(engine::PlayerName::read(settings()));
    dialog->setActive(true);
}

// The name is stored before showPlayerName reads it back, so the panel shows it as it was stored.
void SettingsMenu::AcceptPlayerName() {
    if (nameField) engine::PlayerName::store(settings(), nameField->text());
    settings().save();
    playSound("Button Click");
    closeNameDialog();
    showPlayerName();
}

void SettingsMenu::CancelPlayerName() {
    // Cancelling the first question counts as an answer: store() is called so that onEnable finds
    // the key and does not ask again. A name stored earlier is left as it is.
    if (!settings().hasKey(engine::PlayerName::kSetting)) {
        engine::PlayerName::store(settings(), "");
        settings().save();
    }
    playSound("Button Click");
    closeNameDialog();
}

void SettingsMenu::closeNameDialog() {
    if (engine::Object* dialog = nameDialog.get()) dialog->setActive(false);
}

}  // namespace game
