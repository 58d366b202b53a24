#include "scenes/SettingsPanel.h"

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "frontend/FpsReadout.h"
#include "frontend/RenderScaleReadout.h"
#include "frontend/SettingsMenu.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::Object;
using Align = engine::TextLabel::Align;

constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kPanelSize{900, 1560};
constexpr glm::vec2 kSliderSize{640, 40};
constexpr glm::vec2 kSwitchSize{190, 92};
constexpr glm::vec4 kTrack{0.6f, 0.5f, 1.0f, 0.22f};
constexpr glm::vec4 kKnobOff{0.7f, 0.66f, 0.85f, 1.0f};

void caption(Object& panel, const std::string& name, const std::string& text, float y) {
    Object& o = UiKit::element(panel, name, kTop, {700, 64}, {0, y});
    UiKit::label(o, text, 46, UiKit::kWhite, Align::Left);
}

engine::Slider& slider(Object& panel, const UiKit& kit, const std::string& name, float y,
                       glm::vec4 fillColor) {
    auto& s = kit.slider(panel, name, kTop, kSliderSize, {0, y}, fillColor, 1.8f);
    s.setRange(0.0f, 1.0f);
    return s;
}

// A labelled on/off switch: a dim track with its knob on the left, covered while on by a lit
// track with the knob on the right.
engine::Toggle& toggleRow(Object& panel, const UiKit& kit, const std::string& name,
                          const std::string& text, float y) {
    Object& row = UiKit::element(panel, name, kTop, {700, kSwitchSize.y}, {0, y});
    Object& label = UiKit::element(row, "Label", {0.0f, 0.5f}, {480, 64});
    UiKit::label(label, text, 46, UiKit::kWhite, Align::Left);

    Object& track = UiKit::element(row, "Switch", {1.0f, 0.5f}, kSwitchSize);
    kit.image(track, kit.panel, kTrack);
    auto& toggle = track.add<engine::Toggle>();
    const glm::vec2 knob{kSwitchSize.y - 16, kSwitchSize.y - 16};
    Object& offKnob = UiKit::element(track, "Knob", {0.0f, 0.5f}, knob, {8, 0});
    kit.image(offKnob, kit.circle, kKnobOff).setRaycastTarget(false);
    Object& on = UiKit::stretched(track, "On");
    kit.image(on, kit.panel, UiKit::kCyan).setRaycastTarget(false);
    Object& onKnob = UiKit::element(on, "Knob", {1.0f, 0.5f}, knob, {-8, 0});
    kit.image(onKnob, kit.circle, UiKit::kWhite).setRaycastTarget(false);
    toggle.setOnGraphic(&on);
    return toggle;
}

template <class Value>
void bindTo(engine::UiEvent<Value>& event, SettingsMenu& menu,
            void (SettingsMenu::*setter)(Value)) {
    event.bind(engine::Ref<SettingsMenu>(&menu),
               std::function<void(SettingsMenu&, Value)>(
                   [setter](SettingsMenu& m, Value v) { (m.*setter)(v); }));
}

// Beside the switch's label, small and dim: a figure to read, not a control.
void renderScaleReadout(engine::Toggle& showFps) {
    Object& o = UiKit::element(*showFps.object().parent(), "Render Scale", {1.0f, 0.5f}, {270, 56},
                               {-206, 0});
    auto& label =
        UiKit::label(o, "", 30, glm::vec4(1, 1, 1, 0.7f), Align::Right, engine::FontRole::Body);
    label.setRaycastTarget(false);
    o.add<RenderScaleReadout>().label = &label;
}

// Its own canvas, so it stays on screen from scene to scene; below the scenes' own, as it
// neither covers their panels nor takes their presses or keys.
void buildFpsReadout(engine::Scene& scene) {
    if (FpsReadout::instance) return;
    Object& root = scene.create("FPS Readout");
    root.add<engine::Canvas>().setSortOrder(-1);
    auto& readout = root.add<FpsReadout>();
    Object& o = UiKit::element(root, "Figure", {0.0f, 0.0f}, {240, 56}, {24, 24});
    readout.label =
        &UiKit::label(o, "", 34, glm::vec4(1, 1, 1, 0.85f), Align::Left, engine::FontRole::Body);
    UiKit::outline(*readout.label, 2.0f);
    readout.label->setRaycastTarget(false);
    o.setActive(false);
}

}  // namespace

SettingsPanel SettingsPanel::build(Object& canvas, const UiKit& kit) {
    SettingsPanel out;
    Object& screen = kit.dimmedPanel(canvas, "Settings", kPanelSize, "SETTINGS");
    // Closed before its behaviour joins, so building it neither shows nor saves anything.
    screen.setActive(false);
    Object& panel = *screen.find("Panel");
    auto& menu = screen.add<SettingsMenu>();

    caption(panel, "Quality Caption", "GRAPHICS QUALITY", -220);
    out.qualitySlider = &slider(panel, kit, "QualitySlider", -310, UiKit::kCyan);
    caption(panel, "Music Caption", "MUSIC VOLUME", -420);
    out.musicVolumeSlider = &slider(panel, kit, "MusicVolumeSlider", -510, UiKit::kMagenta);
    caption(panel, "Effects Caption", "EFFECTS VOLUME", -620);
    out.effectsVolumeSlider = &slider(panel, kit, "EffectsVolumeSlider", -710, UiKit::kYellow);
    out.fullscreenToggle = &toggleRow(panel, kit, "Fullscreen", "FULLSCREEN", -830);
    out.reducedMotionToggle = &toggleRow(panel, kit, "Reduced Motion", "REDUCED MOTION", -970);
    Object& hint = UiKit::element(panel, "Reduced Motion Hint", kTop, {700, 90}, {0, -1075});
    auto& hintText = UiKit::label(hint, "No camera shake, roll or beat pulses", 36,
                                  glm::vec4(1, 1, 1, 0.7f), Align::Left, engine::FontRole::Body);
    hintText.setWrap(true);
    out.notificationsToggle = &toggleRow(panel, kit, "Notifications", "NOTIFICATIONS", -1180);
    out.showFpsToggle = &toggleRow(panel, kit, "Show FPS", "SHOW FPS", -1280);
    renderScaleReadout(*out.showFpsToggle);

    bindTo(out.qualitySlider->onValueChanged(), menu, &SettingsMenu::setQuality);
    bindTo(out.musicVolumeSlider->onValueChanged(), menu, &SettingsMenu::setMusicVolume);
    bindTo(out.effectsVolumeSlider->onValueChanged(), menu, &SettingsMenu::setEffectsVolume);
    bindTo(out.fullscreenToggle->onValueChanged(), menu, &SettingsMenu::setFullscreen);
    bindTo(out.reducedMotionToggle->onValueChanged(), menu, &SettingsMenu::setReducedMotion);
    bindTo(out.notificationsToggle->onValueChanged(), menu, &SettingsMenu::setNotifications);
    bindTo(out.showFpsToggle->onValueChanged(), menu, &SettingsMenu::setShowFps);
    menu.qualitySlider = out.qualitySlider;
    menu.musicVolumeSlider = out.musicVolumeSlider;
    menu.effectsVolumeSlider = out.effectsVolumeSlider;
    menu.fullscreenToggle = out.fullscreenToggle;
    menu.reducedMotionToggle = out.reducedMotionToggle;
    menu.notificationsToggle = out.notificationsToggle;
    menu.showFpsToggle = out.showFpsToggle;

    auto& close =
        kit.button(panel, "CloseButton", "CLOSE", UiKit::kWhite, kBottom, {420, 130}, {0, 40});
    UiKit::bindClick(close, menu, "Close");

    screen.add<engine::FocusScope>().mainActions = {&out.qualitySlider->object()};

    if (engine::Scene* scene = canvas.scene()) buildFpsReadout(*scene);
    out.panel = &screen;
    out.menu = &menu;
    return out;
}

}  // namespace game
