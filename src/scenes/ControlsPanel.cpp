// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/ControlsPanel.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "frontend/ControlsMenu.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::Object;
using Align = engine::TextLabel::Align;
using Device = engine::KeyBindings::Device;

// Lays out the controls screen as a table with one row per command and a cell each for keyboard
// and gamepad. Pressing a cell asks ControlsMenu to capture a new input for that command and
// device. The menu holds references to the cell texts and the note so that it can rewrite them.
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kPanelSize{980, 1760};
constexpr float kFirstRow = -300.0f;
constexpr float kRowStep = 100.0f;
constexpr glm::vec2 kCellSize{260, 84};
// Columns are measured from the row's middle: the label spans -455 to -95, the key cell -75 to 185
// and the pad cell 195 to 455, inside the panel's half width of 490.
constexpr float kLabelX = -275.0f;
constexpr float kKeyX = 55.0f;
constexpr float kPadX = 325.0f;
constexpr glm::vec4 kCell{0.6f, 0.5f, 1.0f, 0.22f};
constexpr glm::vec4 kSoftText{0.85f, 0.82f, 1.0f, 1.0f};

// A plate that waits for the command's key or button when chosen.
engine::Button& cell(Object& row, const UiKit& kit, ControlsMenu& menu, const char* name, float x,
                     ControlsMenu::Command command, Device device,
                     engine::Ref<engine::TextLabel>& text) {
    Object& plate = UiKit::element(row, name, {0.5f, 0.5f}, kCellSize, {x, 0});
    kit.image(plate, kit.panel, kCell);
    auto& button = plate.add<engine::Button>();
    Object& caption = UiKit::stretched(plate, "Text", 10.0f);
    auto& label =
        UiKit::label(caption, "", 38, UiKit::kCyan, Align::Center, engine::FontRole::Body);
    label.setRaycastTarget(false);
    // This writes into the menu's own keyTexts or padTexts entry, which is how the menu finds the
    // label, still blank here.
    text = &label;
    // The click holds a Ref instead of a raw pointer, so a press after the menu is gone does
    // nothing.
    engine::Ref<ControlsMenu> ref(&menu);
    button.onClick().bind([ref, command, device] {
        if (ControlsMenu* m = ref.get()) m->Capture(command, device);
    });
    return button;
}

}  // namespace

Object& ControlsPanel::build(Object& parent, const UiKit& kit) {
    Object& screen = kit.dimmedPanel(parent, "Controls", kPanelSize, "CONTROLS");
    // Switched off before ControlsMenu is added, so the menu is not active while its texts are
    // still unset.
    screen.setActive(false);
    Object& panel = *screen.find("Panel");
    auto& menu = screen.add<ControlsMenu>();

    for (auto [name, x] : {std::pair{"KEYBOARD", kKeyX}, std::pair{"GAMEPAD", kPadX}}) {
        Object& head = UiKit::element(panel, name, kTop, {kCellSize.x, 60}, {x, kFirstRow + 80});
        UiKit::label(head, name, 34, kSoftText, Align::Center, engine::FontRole::Body);
    }
    engine::Button* first = nullptr;
    for (std::size_t i = 0; i < ControlsMenu::kRows; ++i) {
        // The row number is the command, so Command values must run from 0 without gaps up to
        // kRows, and entry i of both text arrays belongs to command i.
        const auto command = static_cast<ControlsMenu::Command>(i);
        const std::string title = engine::KeyBindings::title(command);
        // Rows go down from -300 in steps of 100: row 2 is at -500. Cells 84 high leave 16 between
        // rows.
        const float y = kFirstRow - kRowStep * static_cast<float>(i);
        Object& row = UiKit::element(panel, title, kTop, {kPanelSize.x, kCellSize.y}, {0, y});
        Object& label = UiKit::element(row, "Label", {0.5f, 0.5f}, {360, 64}, {kLabelX, 0});
        UiKit::label(label, title, 40, UiKit::kWhite, Align::Left);
        engine::Button& key =
            cell(row, kit, menu, "Key", kKeyX, command, Device::Keys, menu.keyTexts[i]);
        cell(row, kit, menu, "Pad", kPadX, command, Device::Pad, menu.padTexts[i]);
        if (!first) first = &key;
    }
    // The note takes the place of the row after the last, so it moves down when a command is
    // added.
    const float noteY = kFirstRow - kRowStep * ControlsMenu::kRows;
    Object& note = UiKit::element(panel, "Note", kTop, {880, 70}, {0, noteY});
    menu.note = &UiKit::label(note, "", 36, kSoftText, Align::Center, engine::FontRole::Body);

    auto& reset =
        kit.button(panel, "Reset", "RESET", UiKit::kMagenta, kBottom, {360, 120}, {-200, 40});
    UiKit::bindClick(reset, menu, "ResetToDefaults");
    auto& back = kit.button(panel, "Back", "BACK", UiKit::kWhite, kBottom, {360, 120}, {200, 40});
    UiKit::bindClick(back, menu, "Close");
    // Focus starts on the first row's keyboard cell, which needs kRows to be at least 1.
    screen.add<engine::FocusScope>().mainActions = {&first->object()};
    return screen;
}

}  // namespace game
