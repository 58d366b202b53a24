// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/AssistSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/ui/Toggle.h"
#include "frontend/Captions.h"
#include "music/AudioManager.h"
#include "progress/Assists.h"
#include "run/Game.h"

namespace game {

// Mirrors the stored assists in the panel's controls and writes each change back. Enabling fills
// the toggles without notifying, so showing a stored value does not count as the player changing
// it. The speed and shield setters read the whole Assists record, change one field and store it
// again, which keeps the other field as stored.
void AssistSettings::onEnable() {
    const Assists stored = Assists::read(settings());
    showSpeed(stored.speed);
    if (engine::Toggle* t = shieldToggle.get()) t->setIsOnWithoutNotify(stored.shield);
    if (engine::Toggle* t = captionsToggle.get())
        t->setIsOnWithoutNotify(Captions::enabled(settings()));
}

void AssistSettings::frameStep() {
    // Until the player chooses, captions follow the effects volume as its slider moves.
    engine::Toggle* t = captionsToggle.get();
    if (t && !settings().hasKey(Captions::kSetting) && t->isOn() != Captions::enabled(settings()))
        t->setIsOnWithoutNotify(!t->isOn());
}

void AssistSettings::showSpeed(float speed) {
    for (std::size_t i = 0; i < speedMarks.size() && i < Assists::kSpeeds.size(); ++i)
        if (engine::Object* mark = speedMarks[i].get()) {
            // The comparison is exact, so a speed that is not in kSpeeds lights no mark. setSpeed
            // therefore shows the value offeredSpeed returned, not the one it was given.
            const bool chosen = Assists::kSpeeds[i] == speed;
            mark->setActive(chosen);
            // The lit plate carries the chosen speed's text: the plain one under it would
            // only double it.
            if (engine::Object* plain = mark->parent() ? mark->parent()->find("Text") : nullptr)
                plain->setActive(!chosen);
        }
}

void AssistSettings::setSpeed(float speed) {
    Assists chosen = Assists::read(settings());
    chosen.speed = Assists::offeredSpeed(speed);
    chosen.store(settings());
    showSpeed(chosen.speed);
    if (Game* run = Game::instance.get()) run->applyAssists();
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect("Button Click");
}

void AssistSettings::setShield(bool on) {
    Assists chosen = Assists::read(settings());
    chosen.shield = on;
    chosen.store(settings());
}

// Switching off writes a 0, which still creates the key: from then on the effects volume no longer
// decides, and frameStep leaves the toggle alone.
void AssistSettings::setCaptions(bool on) {
    settings().setInt(Captions::kSetting, on ? 1 : 0);
}

}  // namespace game
