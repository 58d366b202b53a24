/*
 * Builds two separate pieces of UI under one canvas: a start banner driven by its own animator,
 * and a hidden tutorial tree holding a tap-to-start prompt and two information cards. The cards
 * come from one helper and their entrance clips from another, and the two are tied together only
 * by object names used as animation paths. Nothing is played or shown from here: the tutorial root
 * is returned inactive, with the prompt as its one active child, and other code has to activate
 * it, switch cards and start the clips.
 */
#include "scenes/TutorialPanel.h"

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"
#include "frontend/AnimationEvents.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::AnimationClip;
using engine::Ease;
using engine::Object;
using Align = engine::TextLabel::Align;

// Anchors are fractions of the parent, with y growing upwards, so children anchored at kTop take
// negative offsets to sit lower on the card.
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
// Seconds of game time the start banner shows.
constexpr float kBannerLength = 1.6f;
// Each panel dims the road behind it, not the tutorial as a whole: between panels the
// game runs and must look it.
constexpr glm::vec4 kBackdrop{0.02f, 0.0f, 0.06f, 0.55f};

// A page card: an icon, a title and a few lines, over a dimmed game.
Object& page(Object& tutorial, const UiKit& kit, const std::string& name,
             const engine::Sprite& icon, glm::vec4 color, const std::string& title,
             const std::string& body, float y) {
    Object& screen = UiKit::stretched(tutorial, name);
    // Sits on the full-screen object rather than the card, so the alpha track from pageIn fades
    // backdrop and card together.
    screen.add<engine::CanvasGroup>();
    // The one image here that keeps its default raycast setting; everything on the card turns its
    // own off, so the card's art and text don't intercept a tap meant for the page.
    kit.image(screen, engine::Sprite{}, kBackdrop);
    Object& card = UiKit::element(screen, "Card", kCenter, {900, 840}, {0, y});
    kit.image(card, kit.panel, UiKit::kPanel).setRaycastTarget(false);
    Object& badge = UiKit::element(card, "Icon", kTop, {190, 190}, {0, -60});
    kit.image(badge, icon, color).setRaycastTarget(false);
    Object& heading = UiKit::element(card, "Title", kTop, {820, 120}, {0, -270});
    UiKit::label(heading, title, 76, color).setRaycastTarget(false);
    Object& text = UiKit::element(card, "Text", kTop, {780, 270}, {0, -400});
    auto& label =
        UiKit::label(text, body, 46, UiKit::kWhite, Align::Center, engine::FontRole::Body);
    label.setWrap(true);
    label.setRaycastTarget(false);
    Object& hint = UiKit::element(card, "Hint", {0.5f, 0.0f}, {780, 70}, {0, 40});
    UiKit::label(hint, "TAP TO GO ON", 40, glm::vec4(1, 1, 1, 0.6f)).setRaycastTarget(false);
    return screen;
}

// `path` is the page's name relative to the object holding the player. The "/Card" and
// "/Card/Icon" suffixes must match the names given in page(), or the tracks lose their targets.
std::shared_ptr<AnimationClip> pageIn(const char* name, const std::string& path) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->alpha(0.0f, 0.0f, Ease::Linear, path).alpha(0.25f, 1.0f, Ease::Linear, path);
    clip->scale(0.0f, {0.7f, 0.7f, 1}, Ease::OutBack, path + "/Card")
        .scale(0.35f, {1, 1, 1}, Ease::Linear, path + "/Card");
    // The icon's pulse starts at 0.35, just as the card reaches full size, then swells to 1.15 at
    // 0.7 and settles at 1.05 seconds.
    clip->scale(0.35f, {1, 1, 1}, Ease::InOut, path + "/Card/Icon")
        .scale(0.7f, {1.15f, 1.15f, 1}, Ease::InOut, path + "/Card/Icon")
        .scale(1.05f, {1, 1, 1}, Ease::Linear, path + "/Card/Icon");
    return clip;
}

void startBanner(Object& canvas) {
    Object& banner = UiKit::element(canvas, "StartBanner", {0.5f, 0.6f}, {900, 220});
    auto& group = banner.add<engine::CanvasGroup>();
    group.setBlocksRaycasts(false);
    auto& label = UiKit::label(banner, "DRIVE!", 150, UiKit::kCyan);
    label.setShadow(UiKit::kShadow, {6.0f, -6.0f});
    label.setRaycastTarget(false);
    auto clip = std::make_shared<AnimationClip>("Start Banner Animation");
    clip->scale(0.0f, {0.2f, 0.2f, 1}, Ease::OutBack).scale(0.45f, {1, 1, 1});
    // Fades in over 0.2 seconds, holds until 1.1, then fades out over the last 0.5. kBannerLength
    // has to stay above 1.1 to keep these keys in order; the closing event shares it, so it fires
    // when the fade ends.
    clip->alpha(0.0f, 0.0f).alpha(0.2f, 1.0f).alpha(1.1f, 1.0f).alpha(kBannerLength, 0.0f);
    clip->event(kBannerLength, "DisableAnimator");
    auto graph = std::make_shared<engine::AnimatorController>();
    graph->addState("Start Banner Animation", clip);
    banner.add<engine::Animator>(graph);
    banner.add<AnimationEvents>();
}

}  // namespace

Object& TutorialPanel::build(Object& canvas, const UiKit& kit) {
    startBanner(canvas);

    Object& tutorial = UiKit::stretched(canvas, "Tutorial");
    Object& tap = UiKit::stretched(tutorial, "Tap");
    kit.image(tap, engine::Sprite{}, kBackdrop);
    Object& finger = UiKit::element(tap, "Finger", {0.5f, 0.3f}, {200, 200});
    kit.image(finger, kit.circle, glm::vec4(1, 1, 1, 0.85f)).setRaycastTarget(false);
    Object& ring = UiKit::element(tap, "Ring", {0.5f, 0.3f}, {320, 320});
    kit.image(ring, kit.ring, UiKit::kCyan).setRaycastTarget(false);
    // Side -1 puts an arrow at x -280, turned 180 degrees to mirror the right one. With
    // half-widths of 70 and 160, each arrow clears the ring by 280 - 70 - 160 = 50 units.
    for (float side : {-1.0f, 1.0f}) {
        Object& arrow = UiKit::element(tap, side < 0 ? "Arrow Left" : "Arrow Right", {0.5f, 0.3f},
                                       {140, 140}, {side * 280.0f, 0});
        kit.image(arrow, kit.arrow, UiKit::kCyan).setRaycastTarget(false);
        arrow.setLocalEulerAngles({0.0f, 0.0f, side < 0 ? 180.0f : 0.0f});
    }
    Object& steer = UiKit::element(tap, "Title", {0.5f, 0.5f}, {960, 300}, {0, 60});
    auto& title = UiKit::label(steer, "HOLD AND SLIDE\nTO STEER", 96, UiKit::kWhite);
    title.setShadow(UiKit::kShadow, {5.0f, -5.0f});
    title.setRaycastTarget(false);
    Object& go = UiKit::element(tap, "Hint", {0.5f, 0.5f}, {900, 90}, {0, -150});
    UiKit::label(go, "TAP TO START", 58, UiKit::kYellow).setRaycastTarget(false);

    page(tutorial, kit, "Information1", kit.arrow, UiKit::kMagenta, "NEAR MISSES",
         "Pass close to traffic to build a combo. The combo speeds up the game and the "
         "music; at x5 it protects you from one crash.",
         80)
        .setActive(false);
    page(tutorial, kit, "Information2", kit.shield, UiKit::kGreen, "SHIELDS AND BOOSTS",
         "You have two shields now: each saves you from one crash. Drive over boosters "
         "and fill the bar with gems, then tap it to boost.",
         80)
        .setActive(false);

    // The player lives on the tutorial root because the clip paths start at its direct children,
    // "Information1" and "Information2".
    auto& animations = tutorial.add<engine::AnimationPlayer>();
    animations.add(pageIn("Information1 Animation", "Information1"));
    animations.add(pageIn("Information2 Animation", "Information2"));
    // The game is frozen while a page waits.
    animations.setUnscaledTime(true);
    tutorial.setActive(false);
    return tutorial;
}

}  // namespace game
