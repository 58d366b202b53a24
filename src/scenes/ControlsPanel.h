// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Object;
}  // namespace engine

namespace game {

class UiKit;

// The controls screen, "Controls" under `parent`, inactive until opened: a row for each
// command with its key and its gamepad button to choose, the line that says what a choice
// did, RESET and BACK.
struct ControlsPanel {
    static engine::Object& build(engine::Object& parent, const UiKit& kit);
};

}  // namespace game
