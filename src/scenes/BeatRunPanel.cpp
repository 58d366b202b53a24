// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/BeatRunPanel.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "frontend/BeatRunMenu.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::Object;
using Align = engine::TextLabel::Align;

// Puts together the Beat Run screen from kit widgets and wires it to the menu behaviour. The list
// is left empty: one row template is made with blank texts, hidden earned stars and a hidden
// progress ring, for the menu to fill in per track. Clicks go to the menu by method name, and the
// menu gets the objects it has to change later. The screen is switched off before it is handed
// over.
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kLeft{0.0f, 0.5f};
constexpr glm::vec2 kRight{1.0f, 0.5f};
constexpr glm::vec2 kRow{930.0f, 160.0f};
constexpr glm::vec4 kRowColor{0.16f, 0.09f, 0.32f, 1.0f};
constexpr glm::vec4 kSoftText{0.78f, 0.74f, 0.95f, 1.0f};
constexpr glm::vec4 kStarShade{1.0f, 1.0f, 1.0f, 0.18f};
// The difficulty not chosen: the button's colour, dimmed.
constexpr glm::vec4 kOtherDifficulty{0.42f, 0.36f, 0.55f, 1.0f};

void starSlot(Object& parent, const UiKit& kit, int k) {
    // Slot 2 sits in the middle: k = 1, 2, 3 gives x = -50, 0, 50, so stars 46 wide stand 4 apart.
    Object& slot = UiKit::element(parent, "Star " + std::to_string(k), kCenter, {46, 46},
                                  {(k - 2) * 50.0f, 0});
    kit.image(slot, kit.star, kStarShade).setRaycastTarget(false);
    // The same star in yellow lies exactly over the shade, so switching this one object on is
    // enough to show the star as earned.
    Object& earned = UiKit::stretched(slot, "Star");
    kit.image(earned, kit.star, UiKit::kYellow).setRaycastTarget(false);
    earned.setActive(false);
}

Object& trackRow(engine::Scene& scene, const UiKit& kit) {
    Object& row = scene.createTemplate("TrackRow");
    row.add<engine::RectTransform>();
    kit.image(row, kit.panel, kRowColor);
    row.add<engine::Button>();
    Object& title = UiKit::element(row, "Title", {0.0f, 1.0f}, {600, 70}, {34, -22});
    // Texts and pictures laid over the row take no raycasts, so a press on them reaches the row's
    // Button.
    UiKit::label(title, "", 48, UiKit::kWhite, Align::Left).setRaycastTarget(false);
    Object& info = UiKit::element(row, "Info", {0.0f, 0.0f}, {560, 50}, {34, 22});
    UiKit::label(info, "", 36, kSoftText, Align::Left, engine::FontRole::Body)
        .setRaycastTarget(false);
    Object& best = UiKit::element(row, "Best", {1.0f, 1.0f}, {280, 60}, {-30, -26});
    UiKit::label(best, "", 38, UiKit::kYellow, Align::Right).setRaycastTarget(false);
    Object& stars = UiKit::element(row, "Stars", {1.0f, 0.0f}, {160, 50}, {-30, 26});
    for (int k = 1; k <= 3; ++k) starSlot(stars, kit, k);
    // The ring shares the row's right side with Best and Stars, and so starts hidden.
    Object& ring = UiKit::element(row, "Ring", kRight, {110, 110}, {-60, 0});
    kit.image(ring, kit.ring, glm::vec4(1.0f, 1.0f, 1.0f, 0.15f)).setRaycastTarget(false);
    Object& fill = UiKit::stretched(ring, "Fill");
    auto& arc = kit.image(fill, kit.ring, UiKit::kCyan);
    arc.setType(engine::UiImage::Type::Filled);
    // From the top, clockwise, like a clock hand.
    arc.setFill(engine::UiImage::FillMethod::Radial360, 2, true);
    // Filled draws only this share of the ring: 0 shows no arc, 0.25 a quarter turn from the top.
    arc.setFillAmount(0.0f);
    arc.setRaycastTarget(false);
    ring.setActive(false);
    return row;
}

}  // namespace

BeatRunPanel BeatRunPanel::build(engine::Scene& scene, Object& canvas, const UiKit& kit,
                                 BeatRunMenu& menu) {
    Object& screen = UiKit::stretched(canvas, "BeatRun");
    // Darker than the level selector's: the menu's own buttons lie right under its foot.
    kit.image(screen, engine::Sprite{}, glm::vec4(0.02f, 0.0f, 0.06f, 0.97f));
    Object& title = UiKit::element(screen, "Title", kTop, {900, 150}, {0, -70});
    UiKit::label(title, "BEAT RUN", 110, UiKit::kYellow);
    Object& hint = UiKit::element(screen, "Hint", kTop, {980, 60}, {0, -200});
    UiKit::label(hint, "The song lays out the road: pick a track", 38, kSoftText, Align::Center,
                 engine::FontRole::Body);

    const char* names[] = {"EASY", "NORMAL", "HARD"};
    const char* methods[] = {"ChooseEasy", "ChooseNormal", "ChooseHard"};
    for (int i = 0; i < 3; ++i) {
        // The three stand at x = -320, 0 and 320; at 300 wide that leaves gaps of 20.
        auto& button = kit.button(screen, std::string(names[i]) + " Button", names[i], UiKit::kCyan,
                                  kTop, {300, 100}, {(i - 1) * 320.0f, -300});
        UiKit::bindClick(button, menu, methods[i]);
        // Names, methods and this array share one index, so index 1 must mean NORMAL in all three.
        // The button's image is kept so its colour can mark the choice.
        menu.difficultyButtons[static_cast<std::size_t>(i)] =
            button.object().get<engine::UiImage>();
    }
    menu.chosenColor = UiKit::kCyan;
    menu.otherColor = kOtherDifficulty;

    Object& view = UiKit::element(screen, "Scroll View", kCenter, {980, 1180}, {0, -60});
    // One column of rows 930 wide plus 9 of padding on each side takes 948 of the view's 980. A
    // row and its gap take 178, so about six and a half rows fit in the height of 1180.
    auto& grid = kit.scrollingGrid(view, 1, kRow, {0, 18});
    grid.setPadding({9, 9, 9, 9});
    Object& content = grid.object();

    Object& status = UiKit::element(screen, "Status", kBottom, {980, 110}, {0, 195});
    auto& line = UiKit::label(status, "", 38, UiKit::kWhite, Align::Center, engine::FontRole::Body);
    line.setWrap(true);

    auto& close =
        kit.button(screen, "CloseButton", "BACK", UiKit::kWhite, kBottom, {400, 120}, {0, 60});
    UiKit::hideOnClick(close, screen);
    // Focus is pointed at the list's content rather than at a button, as no row exists yet.
    screen.add<engine::FocusScope>().mainActions = {&content};
    screen.setActive(false);

    menu.panel = &screen;
    // The template belongs to the scene and not to the list, so the list itself starts with no
    // rows.
    menu.TrackRow = &trackRow(scene, kit);
    menu.content = &content;
    menu.status = &line;
    return {&screen};
}

}  // namespace game
