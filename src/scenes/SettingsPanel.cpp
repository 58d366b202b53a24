// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/SettingsPanel.h"

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "frontend/AssistSettings.h"
#include "frontend/FpsReadout.h"
#include "frontend/InterfaceScaleChoice.h"
#include "frontend/RenderScaleReadout.h"
#include "frontend/SettingsMenu.h"
#include "platform/PlayerName.h"
#include "progress/Assists.h"
#include "scenes/ControlsPanel.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::Object;
using Align = engine::TextLabel::Align;

// Anchors are fractions of the parent, so this is the top centre. Rows hang from it, which is why
// their y offsets are negative and grow downwards.
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
// The height is tied by hand to the rows' offsets. The last switch row starts 2465 below the top
// and is 92 tall, so it ends at 2557, and the close button takes 2580 to 2710. A further row needs
// a taller panel.
constexpr glm::vec2 kPanelSize{900, 2750};
constexpr glm::vec2 kSliderSize{640, 40};
constexpr glm::vec2 kSwitchSize{190, 92};
// Also the backing of the plates, the name field and the unlit speed choices, so a change here
// shows on each of them.
constexpr glm::vec4 kTrack{0.6f, 0.5f, 1.0f, 0.22f};
constexpr glm::vec4 kKnobOff{0.7f, 0.66f, 0.85f, 1.0f};
constexpr glm::vec4 kSoftText{0.85f, 0.82f, 1.0f, 1.0f};

// As wide as the switch rows, 700, so captions and switch labels share a left edge; the 640
// sliders sit 30 further in on each side.
void caption(Object& panel, const std::string& name, const std::string& text, float y) {
    Object& o = UiKit::element(panel, name, kTop, {700, 64}, {0, y});
    UiKit::label(o, text, 46, UiKit::kWhite, Align::Left);
}

engine::Slider& slider(Object& panel, const UiKit& kit, const std::string& name, float y,
                       glm::vec4 fillColor) {
    auto& s = kit.slider(panel, name, kTop, kSliderSize, {0, y}, fillColor, 1.8f);
    // Quality and both volumes are handled as fractions from 0 to 1. The range is set before
    // build() binds a handler, so setting it cannot reach the menu.
    s.setRange(0.0f, 1.0f);
    return s;
}

// A labelled on/off switch: a dim track with its knob on the left, covered while on by a lit
// track with the knob on the right.
engine::Toggle& toggleRow(Object& panel, const UiKit& kit, const std::string& name,
                          const std::string& text, float y) {
    // The toggle sits on the track and the track is a direct child of the row, so the returned
    // toggle's object().parent() is the row. renderScaleReadout() relies on that nesting.
    Object& row = UiKit::element(panel, name, kTop, {700, kSwitchSize.y}, {0, y});
    Object& label = UiKit::element(row, "Label", {0.0f, 0.5f}, {480, 64});
    UiKit::label(label, text, 46, UiKit::kWhite, Align::Left);

    Object& track = UiKit::element(row, "Switch", {1.0f, 0.5f}, kSwitchSize);
    kit.image(track, kit.panel, kTrack);
    auto& toggle = track.add<engine::Toggle>();
    // 16 less than the track's height: 92 - 16 = 76, which with the 8 offset leaves an even margin
    // of 8 at the end, above and below.
    const glm::vec2 knob{kSwitchSize.y - 16, kSwitchSize.y - 16};
    Object& offKnob = UiKit::element(track, "Knob", {0.0f, 0.5f}, knob, {8, 0});
    // The knobs and the lit cover lie over the track but are no raycast targets, so a press
    // anywhere on the switch lands on the track, where the toggle is.
    kit.image(offKnob, kit.circle, kKnobOff).setRaycastTarget(false);
    Object& on = UiKit::stretched(track, "On");
    kit.image(on, kit.panel, UiKit::kCyan).setRaycastTarget(false);
    Object& onKnob = UiKit::element(on, "Knob", {1.0f, 0.5f}, knob, {-8, 0});
    kit.image(onKnob, kit.circle, UiKit::kWhite).setRaycastTarget(false);
    // The lit knob is a child of "On", so showing or hiding this one object switches the lit track
    // and its knob together.
    toggle.setOnGraphic(&on);
    return toggle;
}

// The quality's preset name at the right end of its caption's row.
engine::TextLabel& presetLabel(Object& panel, float y) {
    // The same box as the caption of that row, but aligned right: given the same y, the two texts
    // share one line from opposite ends. The text starts empty, and build() hands the label to the
    // menu.
    Object& o = UiKit::element(panel, "Quality Preset", kTop, {700, 64}, {0, y});
    return UiKit::label(o, "", 42, UiKit::kCyan, Align::Right);
}

// "PLAYER NAME" and the name itself on a plate that opens the dialog.
engine::TextLabel& nameRow(Object& panel, const UiKit& kit, SettingsMenu& menu, float y) {
    Object& row = UiKit::element(panel, "Player Name Row", kTop, {700, kSwitchSize.y}, {0, y});
    // 330 for the label and 350 for the plate leave a gap of 20 in the row's 700.
    Object& label = UiKit::element(row, "Label", {0.0f, 0.5f}, {330, 64});
    UiKit::label(label, "PLAYER NAME", 46, UiKit::kWhite, Align::Left);
    Object& plate = UiKit::element(row, "Name Button", {1.0f, 0.5f}, {350, kSwitchSize.y});
    kit.image(plate, kit.panel, kTrack);
    // The action is picked by its name in a string, so renaming it in SettingsMenu means changing
    // it here too; the compiler does not link the two.
    UiKit::bindClick(plate.add<engine::Button>(), menu, "EditPlayerName");
    Object& text = UiKit::stretched(plate, "Text", 18.0f);
    auto& name = UiKit::label(text, "", 42, UiKit::kCyan, Align::Center, engine::FontRole::Body);
    // The text is stretched over the plate and would otherwise stand between a press and the
    // button.
    name.setRaycastTarget(false);
    return name;
}

// The dialog that asks for the name, over the panel; Enter takes it, Escape leaves it.
void buildNameDialog(Object& screen, const UiKit& kit, SettingsMenu& menu) {
    // A child of the settings screen rather than of its scrolling panel, so it stays put while the
    // rows scroll and is hidden whenever the screen is.
    Object& dialog = kit.dimmedPanel(screen, "Player Name", {860, 640}, "YOUR NAME");
    // Dereferenced unchecked: dimmedPanel() has to give its dialog a child with exactly this name.
    // build() depends on the same.
    Object& panel = *dialog.find("Panel");
    Object& hint = UiKit::element(panel, "Hint", kTop, {760, 60}, {0, -185});
    UiKit::label(hint, "Shown with your scores on the leaderboard", 38, kSoftText, Align::Center,
                 engine::FontRole::Body);
    Object& field = UiKit::element(panel, "Field", kTop, {720, 120}, {0, -270});
    kit.image(field, kit.panel, kTrack);
    Object& text = UiKit::stretched(field, "Text", 24.0f);
    auto& typed = UiKit::label(text, "", 56, UiKit::kWhite, Align::Left, engine::FontRole::Body);
    auto& entry = field.add<engine::TextField>();
    entry.label = &typed;
    // The limit comes from PlayerName, so the field and the platform's name code cannot drift
    // apart.
    entry.maxLength = engine::PlayerName::kMaxLength;
    // With centres at -180 and 180 and a width of 320, the two buttons leave 40 between them, from
    // -20 to 20.
    auto& ok = kit.button(panel, "OK", "OK", UiKit::kYellow, kBottom, {320, 120}, {-180, 50});
    UiKit::bindClick(ok, menu, "AcceptPlayerName");
    auto& cancel =
        kit.button(panel, "Cancel", "CANCEL", UiKit::kWhite, kBottom, {320, 120}, {180, 50});
    UiKit::bindClick(cancel, menu, "CancelPlayerName");
    dialog.add<engine::FocusScope>().mainActions = {&ok.object()};
    dialog.setActive(false);
    // The menu opens, reads and closes the dialog through these two pointers, so they must be set
    // before the name plate can be pressed.
    menu.nameDialog = &dialog;
    menu.nameField = &entry;
}

// A caption at the left of its row and a plate at the right that shows a value and works
// as a button.
engine::TextLabel& plateRow(Object& panel, const UiKit& kit, const std::string& name,
                            const std::string& text, float y, float plateWidth) {
    // Returns the value's label, not the button. Callers get to the button through the label's
    // parent, so the text must stay a direct child of the plate.
    Object& row = UiKit::element(panel, name, kTop, {700, kSwitchSize.y}, {0, y});
    // The label takes what the plate leaves, less a gap of 20: a plate of 240 gives 680 - 240 =
    // 440.
    Object& label = UiKit::element(row, "Label", {0.0f, 0.5f}, {680 - plateWidth, 64});
    UiKit::label(label, text, 46, UiKit::kWhite, Align::Left);
    Object& plate = UiKit::element(row, "Button", {1.0f, 0.5f}, {plateWidth, kSwitchSize.y});
    kit.image(plate, kit.panel, kTrack);
    plate.add<engine::Button>();
    Object& caption = UiKit::stretched(plate, "Text", 18.0f);
    auto& value =
        UiKit::label(caption, "", 42, UiKit::kCyan, Align::Center, engine::FontRole::Body);
    value.setRaycastTarget(false);
    return value;
}

// "INTERFACE SCALE" with its percentage, and "CONTROLS", which opens the controls screen.
void accessRows(Object& screen, Object& panel, const UiKit& kit, float y) {
    auto& scale = plateRow(panel, kit, "Interface Scale", "INTERFACE SCALE", y, 200);
    // The label's parent is the plate, which carries the button that plateRow() added; hence the
    // unchecked get() below.
    Object& scaleButton = *scale.object().parent();
    auto& choice = scaleButton.add<InterfaceScaleChoice>();
    choice.valueText = &scale;
    UiKit::bindClick(*scaleButton.get<engine::Button>(), choice, "Next");

    auto& controls = plateRow(panel, kit, "Controls", "CONTROLS", y - 130, 240);
    controls.setText("CHANGE");
    // Built under the settings screen, not the panel, so it does not scroll with the rows.
    Object& controlsScreen = ControlsPanel::build(screen, kit);
    // The handler outlives this function, so it captures a Ref by value and checks it at each
    // click; if the screen is gone, the click does nothing.
    engine::Ref<Object> ref(&controlsScreen);
    controls.object().parent()->get<engine::Button>()->onClick().bind([ref] {
        if (Object* o = ref.get()) o->setActive(true);
    });
}

// Ties a widget's event to a setter of the menu. Value is deduced from both the event and the
// setter, so the two types must match exactly: a switch's bool event cannot be bound to a setter
// that takes a float.
template <class Value>
void bindTo(engine::UiEvent<Value>& event, SettingsMenu& menu,
            void (SettingsMenu::*setter)(Value)) {
    event.bind(engine::Ref<SettingsMenu>(&menu),
               std::function<void(SettingsMenu&, Value)>(
                   [setter](SettingsMenu& m, Value v) { (m.*setter)(v); }));
}

// Beside the switch's label, small and dim: a figure to read, not a control.
void renderScaleReadout(engine::Toggle& showFps) {
    // The offset clears the switch: 190 of its width plus a gap of 16 make 206. The box then spans
    // 224 to 494 of the row and overlaps the label's 480, which works because "SHOW FPS" is short;
    // a longer label would run into the figure.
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
    // Runs for every settings panel built, while the readout lasts across scenes; this check keeps
    // a second one from being stacked on the first.
    if (FpsReadout::instance) return;
    Object& root = scene.create("FPS Readout");
    root.add<engine::Canvas>().setSortOrder(-1);
    auto& readout = root.add<FpsReadout>();
    // Bottom right, under every scene's controls (the run's shield badge sits bottom left),
    // in a size and colour that read over the road.
    Object& o = UiKit::element(root, "Figure", {1.0f, 0.0f}, {220, 60}, {-24, 8});
    readout.label = &UiKit::label(o, "", 44, UiKit::kCyan, Align::Right);
    UiKit::outline(*readout.label, 4.0f);
    readout.label->setRaycastTarget(false);
    // Hides the figure alone. The readout component sits on the root, which stays active, so it
    // can still bring the figure up.
    o.setActive(false);
}

// Taller than most screens with every row in: the panel scrolls under the finger or the
// wheel, its top first, while a slider keeps its own drags.
void scrollWhenTall(Object& screen, Object& panel) {
    // Anchors, pivot and position together put the panel's top edge on the screen's top edge. With
    // a centred pivot, a panel taller than the screen would start with its first rows cut off.
    auto* rect = panel.get<engine::RectTransform>();
    rect->setAnchors(kTop, kTop);
    rect->setPivot(kTop);
    rect->setAnchoredPosition({0, 0});
    auto& scroll = screen.add<engine::ScrollView>();
    // The whole screen is the viewport and the panel alone is the content, so whatever hangs
    // directly on the screen stays still.
    scroll.setViewport(engine::Ref<engine::RectTransform>(screen.get<engine::RectTransform>()));
    scroll.setContent(engine::Ref<engine::RectTransform>(rect));
}

// ASSISTS: the game speed's choices in a row, the extra shield and the captions.
void assistRows(Object& rows, Object& screen, const UiKit& kit, float y) {
    // Lives on the screen, beside SettingsMenu, while its widgets go into the panel's rows. The
    // handlers below hold it through a Ref.
    auto& assists = screen.add<AssistSettings>();
    Object& heading = UiKit::element(rows, "Assists Heading", kTop, {700, 70}, {0, y});
    UiKit::label(heading, "ASSISTS", 52, UiKit::kMagenta, Align::Left);
    caption(rows, "Game Speed Caption", "GAME SPEED", y - 95);
    constexpr float kChoiceWidth = 160.0f;
    constexpr float kChoiceGap = 20.0f;
    engine::Ref<AssistSettings> owner(&assists);
    for (std::size_t i = 0; i < Assists::kSpeeds.size(); ++i) {
        const float speed = Assists::kSpeeds[i];
        // Centres a row of four: 180 apart, the choices stand at -270, -90, 90 and 270 and fill
        // the 700 of the other rows exactly. Another number of speeds needs another middle than
        // 1.5.
        const float x = (static_cast<float>(i) - 1.5f) * (kChoiceWidth + kChoiceGap);
        auto& choice = kit.button(rows, "Speed " + Assists::percent(speed), Assists::percent(speed),
                                  kTrack, kTop, {kChoiceWidth, 90}, {x, y - 185});
        choice.object().find("Text")->get<engine::TextLabel>()->setColor(kSoftText);
        // The lit state is a full cover with its own dark text, since it hides the button's soft
        // one beneath. Both texts come from the same percentage, so they agree.
        Object& lit = UiKit::stretched(choice.object(), "On");
        kit.image(lit, kit.panel, UiKit::kCyan).setRaycastTarget(false);
        Object& text = UiKit::stretched(lit, "Text", 12.0f);
        UiKit::label(text, Assists::percent(speed), 41, UiKit::kInk).setRaycastTarget(false);
        // Speed is captured by value, as the loop's variable is gone by the time of a click.
        choice.onClick().bind([owner, speed] {
            if (AssistSettings* a = owner.get()) a->setSpeed(speed);
        });
        // Added in the order of Assists::kSpeeds, so a mark's index is also its speed's index.
        assists.speedMarks.emplace_back(&lit);
    }
    // From build()'s y of -1760 this row falls at -2075 and the captions at -2205, which leaves
    // visualRows() the next step of 130, at -2335.
    auto& shield = toggleRow(rows, kit, "Extra Shield", "EXTRA SHIELD", y - 315);
    auto& captions = toggleRow(rows, kit, "Captions", "CAPTIONS", y - 445);
    shield.onValueChanged().bind(owner, std::function<void(AssistSettings&, bool)>(
                                            [](AssistSettings& a, bool on) { a.setShield(on); }));
    captions.onValueChanged().bind(owner,
                                   std::function<void(AssistSettings&, bool)>(
                                       [](AssistSettings& a, bool on) { a.setCaptions(on); }));
    assists.shieldToggle = &shield;
    assists.captionsToggle = &captions;
}

// The switches for players who need the hazards to stand out or the light to stay steady.
void visualRows(Object& panel, const UiKit& kit, SettingsMenu& menu, float y) {
    // These two are wired here and handed to the menu alone; unlike the switches made in build(),
    // they are not part of the returned SettingsPanel.
    auto& contrast = toggleRow(panel, kit, "High Contrast", "HIGH CONTRAST", y);
    auto& flashing = toggleRow(panel, kit, "Reduce Flashing", "REDUCE FLASHING", y - 130);
    bindTo(contrast.onValueChanged(), menu, &SettingsMenu::setHighContrast);
    bindTo(flashing.onValueChanged(), menu, &SettingsMenu::setReduceFlashing);
    menu.highContrastToggle = &contrast;
    menu.reduceFlashingToggle = &flashing;
}

}  // namespace

// Builds the screen hidden, then the rows from top to bottom, then binds their events and hands
// the widgets to the menu. No starting value is set here. The result's pointers refer to objects
// in the scene and do not own them.
SettingsPanel SettingsPanel::build(Object& canvas, const UiKit& kit) {
    SettingsPanel out;
    Object& screen = kit.dimmedPanel(canvas, "Settings", kPanelSize, "SETTINGS");
    // Closed before its behaviour joins, so building it neither shows nor saves anything.
    screen.setActive(false);
    Object& panel = *screen.find("Panel");
    scrollWhenTall(screen, panel);
    // It scrolls, so a larger interface scale only has to leave room for its width.
    screen.get<engine::RectTransform>()->setFitInParent(
        0.0f, {kPanelSize.x + 2.0f * UiKit::kScreenMargin, 0.0f});
    // Added before the rows because the name row, the dialog and the bindings need it.
    auto& menu = screen.add<SettingsMenu>();

    // Captions 85 above their sliders; the switch rows 130 apart, so none crowds the next.
    caption(panel, "Quality Caption", "GRAPHICS QUALITY", -200);
    menu.qualityName = &presetLabel(panel, -200);
    out.qualitySlider = &slider(panel, kit, "QualitySlider", -285, UiKit::kCyan);
    caption(panel, "Music Caption", "MUSIC VOLUME", -380);
    out.musicVolumeSlider = &slider(panel, kit, "MusicVolumeSlider", -465, UiKit::kMagenta);
    caption(panel, "Effects Caption", "EFFECTS VOLUME", -560);
    out.effectsVolumeSlider = &slider(panel, kit, "EffectsVolumeSlider", -645, UiKit::kYellow);
    out.fullscreenToggle = &toggleRow(panel, kit, "Fullscreen", "FULLSCREEN", -760);
    out.reducedMotionToggle = &toggleRow(panel, kit, "Reduced Motion", "REDUCED MOTION", -890);
    // The switch above ends at 890 + 92 = 982, so the hint starts just under it and ends at 1065.
    // That is why the next row is 210 further down instead of 130.
    Object& hint = UiKit::element(panel, "Reduced Motion Hint", kTop, {700, 80}, {0, -985});
    auto& hintText = UiKit::label(hint, "No camera shake, roll or beat pulses", 36,
                                  glm::vec4(1, 1, 1, 0.7f), Align::Left, engine::FontRole::Body);
    hintText.setWrap(true);
    out.notificationsToggle = &toggleRow(panel, kit, "Notifications", "NOTIFICATIONS", -1100);
    out.showFpsToggle = &toggleRow(panel, kit, "Show FPS", "SHOW FPS", -1230);
    renderScaleReadout(*out.showFpsToggle);
    menu.playerNameText = &nameRow(panel, kit, menu, -1360);
    // Fills two rows, at -1490 and -1620, and builds the controls screen as well.
    accessRows(screen, panel, kit, -1490);
    assistRows(panel, screen, kit, -1760);
    visualRows(panel, kit, menu, -2335);

    // A new setting needs its widget, a binding here and a pointer in the menu below; the binding
    // alone carries changes from the widget to the menu, not back.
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

    // Part of the panel, so it scrolls with the rows and is reached at their end.
    auto& close =
        kit.button(panel, "CloseButton", "CLOSE", UiKit::kWhite, kBottom, {420, 130}, {0, 40});
    UiKit::bindClick(close, menu, "Close");

    screen.add<engine::FocusScope>().mainActions = {&out.qualitySlider->object()};
    buildNameDialog(screen, kit, menu);

    // A canvas outside a scene gets its panel but no readout, which needs a scene to be created
    // in.
    if (engine::Scene* scene = canvas.scene()) buildFpsReadout(*scene);
    out.panel = &screen;
    out.menu = &menu;
    return out;
}

}  // namespace game
