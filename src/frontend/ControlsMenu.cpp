// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ControlsMenu.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/ui/TextLabel.h"
#include "music/AudioManager.h"

namespace game {

namespace {

using Kind = engine::KeyBindings::Outcome::Kind;

// Does nothing while no AudioManager exists, so the buttons work without sound too.
void playSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name);
}

}  // namespace

// Capture is not registered by name here: it needs a command and a device, unlike these two.
ControlsMenu::ControlsMenu() {
    method("ResetToDefaults", &ControlsMenu::ResetToDefaults);
    method("Close", &ControlsMenu::Close);
}

engine::KeyBindings& ControlsMenu::bindings() const {
    return engine().service<engine::KeyBindings>();
}

void ControlsMenu::onEnable() {
    waiting_ = false;
    if (note) note->setText("Choose a key to change it");
    showBindings();
}

// The capture is cancelled before storing, so the bindings do not go on waiting for a key once the
// screen is gone.
void ControlsMenu::onDisable() {
    bindings().cancelCapture();
    waiting_ = false;
    store();
}

// Polls for the end of a capture: waiting_ is this screen's own mark, capturing() the state of the
// bindings. The first frame where only waiting_ is still set handles the outcome, and clearing it
// makes that happen once.
void ControlsMenu::frameStep() {
    if (!waiting_ || bindings().capturing()) return;
    waiting_ = false;
    // Redraws every row, because a swap changes two of them and a cancelled capture must lose its
    // ellipsis.
    showBindings();
    if (note) note->setText(outcomeText(bindings(), bindings().lastOutcome()));
    store();
}

void ControlsMenu::Capture(Command command, Device device) {
    playSound("Button Click");
    bindings().capture(command, device);
    waiting_ = true;
    // Must come before the ellipsis is set: it puts back the label of a row whose earlier capture
    // was not finished, and would overwrite the new ellipsis if it ran later.
    showBindings();
    // The command's value is the row index, as in showBindings, so the values must lie in 0 to
    // kRows - 1.
    const auto i = static_cast<std::size_t>(command);
    auto& cell = device == Device::Keys ? keyTexts[i] : padTexts[i];
    if (cell) cell->setText("\u2026");
    if (note)
        note->setText(std::string(device == Device::Keys ? "Press a key" : "Press a pad button") +
                      " for " + engine::KeyBindings::title(command) + " (Esc cancels)");
}

void ControlsMenu::ResetToDefaults() {
    playSound("Button Click");
    // Ends a pending capture first, so that a late key press cannot change the defaults; with
    // waiting_ cleared, frameStep does not replace the note below.
    bindings().cancelCapture();
    waiting_ = false;
    bindings().resetToDefaults();
    showBindings();
    if (note) note->setText("Every key back to its default");
    store();
}

void ControlsMenu::Close() {
    playSound("Button Click");
    object().setActive(false);
}

// Reads the labels as they are now, so call it after the capture has ended. If A took K from B,
// which got J in return, the line reads "A is now K; B took J". An outcome of None gives an empty
// line.
std::string ControlsMenu::outcomeText(const engine::KeyBindings& b,
                                      const engine::KeyBindings::Outcome& outcome) {
    const std::string title = engine::KeyBindings::title(outcome.command);
    switch (outcome.kind) {
        case Kind::Bound:
            return title + " is now " + b.label(outcome.command, outcome.device);
        case Kind::Swapped:
            return title + " is now " + b.label(outcome.command, outcome.device) + "; " +
                   engine::KeyBindings::title(outcome.other) + " took " +
                   b.label(outcome.other, outcome.device);
        case Kind::Refused:
            return outcome.device == Device::Keys ? "That key is kept for the window or for typing"
                                                  : "That button belongs to the system";
        case Kind::Cancelled:
            return title + " left as it was";
        case Kind::None:
            break;
    }
    return "";
}

void ControlsMenu::showBindings() {
    const engine::KeyBindings& b = bindings();
    for (std::size_t i = 0; i < kRows; ++i) {
        const auto c = static_cast<Command>(i);
        if (keyTexts[i]) keyTexts[i]->setText(b.label(c, Device::Keys));
        if (padTexts[i]) padTexts[i]->setText(b.label(c, Device::Pad));
    }
}

// The bindings go into the settings first; save() would otherwise write the old ones.
void ControlsMenu::store() {
    bindings().store(settings());
    settings().save();
}

}  // namespace game
