// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Object;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class SettingsMenu;
class UiKit;

// The settings panel, "Settings" on the canvas, inactive until something opens it: the
// quality slider with its preset's name, the music and effects volumes, the fullscreen,
// reduced-motion and notifications switches, the "Show FPS" switch, the player's name (its
// dialog is "Settings/Player Name"), the interface scale, CONTROLS (its screen is
// "Settings/Controls") and CLOSE. It works on its own in any scene, and brings
// the frame-rate readout (FpsReadout) it switches, if there is none yet.
struct SettingsPanel {
    engine::Object* panel = nullptr;
    SettingsMenu* menu = nullptr;
    engine::Slider* qualitySlider = nullptr;
    engine::Slider* musicVolumeSlider = nullptr;
    engine::Slider* effectsVolumeSlider = nullptr;
    engine::Toggle* fullscreenToggle = nullptr;
    engine::Toggle* reducedMotionToggle = nullptr;
    engine::Toggle* notificationsToggle = nullptr;
    engine::Toggle* showFpsToggle = nullptr;

    static SettingsPanel build(engine::Object& canvas, const UiKit& kit);
};

}  // namespace game
