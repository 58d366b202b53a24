// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "engine/app/KeyBindings.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class TextLabel;
}  // namespace engine

namespace game {

// The controls screen: each command with its key and its gamepad button. Choosing one waits
// for the next key (or button) and gives it to the command; a key another command had is
// swapped with it, a key the window or text fields keep is refused, Escape leaves it as it
// was. A line under the list says which. Every change is stored at once; RESET gives back
// the defaults.
class ControlsMenu : public engine::Behaviour {
    ENGINE_COMPONENT(ControlsMenu)
public:
    using Command = engine::KeyBindings::Command;
    using Device = engine::KeyBindings::Device;
    static constexpr std::size_t kRows = engine::KeyBindings::kCommands;

    std::array<engine::Ref<engine::TextLabel>, kRows> keyTexts;
    std::array<engine::Ref<engine::TextLabel>, kRows> padTexts;
    engine::Ref<engine::TextLabel> note;

    ControlsMenu();

    void onEnable() override;
    void onDisable() override;
    void frameStep() override;

    // Waits for the key or button that `command` is to have.
    void Capture(Command command, Device device);
    void ResetToDefaults();
    // Plays "Button Click" and closes the screen.
    void Close();

    // What the line under the list says after a capture.
    static std::string outcomeText(const engine::KeyBindings& bindings,
                                   const engine::KeyBindings::Outcome& outcome);

private:
    engine::KeyBindings& bindings() const;
    void showBindings();
    void store();

    bool waiting_ = false;
};

}  // namespace game
