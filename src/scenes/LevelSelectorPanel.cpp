// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/LevelSelectorPanel.h"

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "progress/LevelLoader.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::Object;

constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kCell{205.0f, 205.0f};
constexpr float kViewTop = 270.0f;
constexpr float kViewBottom = 230.0f;
constexpr glm::vec2 kLeastSize{1020, kViewTop + kViewBottom + 2 * kCell.y + 120};
// The empty slots and the outline of an earned star: dark, so they read on every tile
// colour, the yellow of the next level included.
constexpr glm::vec4 kStarShade{0.06f, 0.03f, 0.12f, 0.5f};
constexpr glm::vec4 kStarOutline{0.06f, 0.03f, 0.12f, 0.95f};
constexpr glm::vec4 kLockColor{0.06f, 0.03f, 0.12f, 0.85f};
// Locked tiles in muted night tones, so they read as "not yet" rather than as errors; the
// harder levels a shade bluer. Passed ones in the neon cyan, the next in yellow.
constexpr glm::vec4 kLockedTile{0.5f, 0.32f, 0.7f, 1.0f};
constexpr glm::vec4 kLockedHardTile{0.32f, 0.38f, 0.74f, 1.0f};

// A star slot: a dim empty star, and the earned one over it (inactive until earned),
// yellow inside a dark outline.
void starSlot(Object& parent, const UiKit& kit, const std::string& name, glm::vec2 position) {
    Object& slot = UiKit::element(parent, name, kCenter, {52, 52}, position);
    kit.image(slot, kit.star, kStarShade).setRaycastTarget(false);
    Object& earned = UiKit::stretched(slot, "Star", -5.0f);
    kit.image(earned, kit.star, kStarOutline).setRaycastTarget(false);
    // The fill is a child of the outline, so switching "Star" on or off shows or hides both; the
    // inset leaves the dark rim visible.
    Object& fill = UiKit::stretched(earned, "Fill", 8.0f);
    kit.image(fill, kit.star, UiKit::kYellow).setRaycastTarget(false);
    earned.setActive(false);
}

// A locked level's press: the tile wags like a head saying no. Real time, as the run's
// selector opens over a paused game.
std::shared_ptr<engine::AnimationClip> lockedShake() {
    // The clip takes its name from the loader's own constant, so the name is spelled in one place.
    auto shake = std::make_shared<engine::AnimationClip>(LevelLoader::kLockedShake);
    // Swings alternate in sign and shrink, and both ends are 0, so the tile starts and finishes
    // upright. With keys 0.06 s apart, the seventh falls at 0.36 s.
    const float degrees[] = {0.0f, -10.0f, 9.0f, -7.0f, 5.0f, -2.5f, 0.0f};
    float t = 0.0f;
    for (float d : degrees) {
        shake->rotation(t, {0.0f, 0.0f, d}, engine::Ease::InOut);
        t += 0.06f;
    }
    return shake;
}

Object& levelButton(engine::Scene& scene, const UiKit& kit) {
    Object& button = scene.createTemplate("LevelButton");
    // No size is set on the template's root: the grid's cells size the tiles.
    button.add<engine::RectTransform>();
    kit.image(button, kit.panel, UiKit::kWhite);
    button.add<engine::Button>();
    Object& text = UiKit::element(button, "Text", {0.5f, 0.62f}, {190, 90});
    UiKit::label(text, "Level", 44, UiKit::kInk);
    Object& stars = UiKit::element(button, "Stars", kBottom, {180, 60}, {0, 24});
    // Centres fall at -56, 0 and 56, so slots 52 wide stand 4 units apart. Their names run from
    // "Star 1" to "Star 3".
    for (int k = 0; k < 3; ++k)
        starSlot(stars, kit, "Star " + std::to_string(k + 1), {(k - 1) * 56.0f, 0});
    // The lock shares the bottom of the tile with the stars and starts hidden, while the star
    // slots start visible.
    Object& lock = UiKit::element(button, "Lock", kBottom, {54, 54}, {0, 28});
    kit.image(lock, kit.lock, kLockColor).setRaycastTarget(false);
    lock.setActive(false);
    auto& player = button.add<engine::AnimationPlayer>();
    player.add(lockedShake());
    player.setUnscaledTime(true);
    return button;
}

}  // namespace

LevelSelectorPanel LevelSelectorPanel::build(engine::Scene& scene, Object& canvas, const UiKit& kit,
                                             engine::Behaviour& owner) {
    Object& selector = UiKit::stretched(canvas, "LevelSelector");
    // Room for the title, two rows of levels and the button; a larger interface scale shrinks
    // the selector back to it.
    selector.get<engine::RectTransform>()->setFitInParent(0.0f, kLeastSize);
    kit.image(selector, engine::Sprite{}, glm::vec4(0.02f, 0.0f, 0.06f, 0.92f));
    Object& title = UiKit::element(selector, "Title", kTop, {900, 150}, {0, -70});
    UiKit::label(title, "LEVELS", 110, UiKit::kMagenta);

    // Between the title and the button, as tall as the screen leaves.
    Object& view = UiKit::element(selector, "Scroll View", kCenter, {980, 0});
    auto& viewRect = *view.get<engine::RectTransform>();
    viewRect.setAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    viewRect.setOffsets({-490, kViewBottom}, {490, -kViewTop});
    Object& content = kit.scrollingGrid(view, 4, kCell, {24, 24}).object();
    auto& loader = content.add<LevelLoader>();
    loader.LevelButton = &levelButton(scene, kit);
    loader.nextColor = UiKit::kYellow;
    loader.passedColor = UiKit::kCyan;
    loader.lockedColor = kLockedTile;
    loader.lockedHardColor = kLockedHardTile;

    auto& close =
        kit.button(selector, "CloseButton", "BACK", UiKit::kWhite, kBottom, {400, 120}, {0, 60});
    UiKit::hideOnClick(close, selector);
    UiKit::bindClick(close, owner, "PlayButtonClickSound");
    // The keys start on the first level of the list.
    selector.add<engine::FocusScope>().mainActions = {&content};
    selector.setActive(false);
    return {&selector, &close};
}

}  // namespace game
