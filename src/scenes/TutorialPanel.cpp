// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/TutorialPanel.h"

#include <memory>
#include <string>

#include "engine/app/KeyBindings.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DeviceText.h"
#include "engine/ui/RectTransform.h"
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

// What a text says with each kind of control in the player's hands.
struct ByDevice {
    const char* mouse;
    const char* touch;
    const char* keys;
    const char* pad;
};

engine::TextLabel& deviceLabel(Object& o, const ByDevice& t, float size, glm::vec4 color,
                               engine::FontRole font = engine::FontRole::Heading) {
    auto& text = o.add<engine::DeviceText>();
    text.mouse = t.mouse;
    text.touch = t.touch;
    text.keys = t.keys;
    text.pad = t.pad;
    auto& label = UiKit::label(o, t.mouse, size, color, Align::Center, font);
    label.setRaycastTarget(false);
    return label;
}

constexpr ByDevice kGoOn{"CLICK TO GO ON", "TAP TO GO ON", "PRESS {Action} TO GO ON",
                         "PRESS {Confirm} TO GO ON"};

// A page card: an icon, a title and a few lines, over a dimmed game.
Object& page(Object& tutorial, const UiKit& kit, const std::string& name,
             const engine::Sprite& icon, glm::vec4 color, const std::string& title,
             const std::string& body, float y) {
    Object& screen = UiKit::stretched(tutorial, name);
    screen.add<engine::CanvasGroup>();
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
    deviceLabel(hint, kGoOn, 40, glm::vec4(1, 1, 1, 0.6f));
    return screen;
}

// The second page's text: a line for the shields the car has now (the tutorial shows the
// one that is true), then how to boost with the control in use.
void shieldsAndBoosts(Object& card) {
    Object& text = *card.find("Text");
    const char* kShields[] = {
        "Your shields are gone: pick one up on the road to be saved from a crash.",
        "You have one shield now: it saves you from one crash.",
        "You have two shields now: each saves you from one crash."};
    for (int n = 0; n < 3; ++n) {
        Object& line = UiKit::element(text, "Shields " + std::to_string(n), kTop, {780, 120});
        auto& label = UiKit::label(line, kShields[n], 46, UiKit::kWhite, Align::Center,
                                   engine::FontRole::Body);
        label.setWrap(true);
        label.setRaycastTarget(false);
        line.setActive(n == 2);
    }
    Object& boost = UiKit::element(text, "Boost", kTop, {780, 150}, {0, -130});
    deviceLabel(boost,
                {"Drive over boosters and fill the bar with gems, then click it to boost.",
                 "Drive over boosters and fill the bar with gems, then tap it to boost.",
                 "Drive over boosters and fill the bar with gems, then press Space to boost.",
                 "Drive over boosters and fill the bar with gems, then press A to boost."},
                46, UiKit::kWhite, engine::FontRole::Body)
        .setWrap(true);
}

// Offered when the player has met the tutorial before; up in the top fifth, where a press
// does not pass the tap panel. The back key presses it too.
void skipButton(Object& tutorial, const UiKit& kit) {
    auto& skip =
        kit.button(tutorial, "Skip", "SKIP", UiKit::kWhite, {1.0f, 1.0f}, {300, 110}, {-40, -270});
    skip.addShortcut(engine::Key::Back);
    Object& caption = *skip.object().find("Text");
    caption.add<engine::DeviceText>();
    auto& text = *caption.get<engine::DeviceText>();
    text.mouse = text.touch = "SKIP";
    text.keys = text.pad = "SKIP ({Back})";
    caption.get<engine::TextLabel>()->setAutoShrink(28.0f);
    skip.object().setActive(false);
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
    // Rimmed: the glowing road behind it is as bright as the cyan at some levels.
    auto& label = UiKit::outline(UiKit::label(banner, "DRIVE!", 150, UiKit::kCyan), 8.0f);
    label.setRaycastTarget(false);
    auto clip = std::make_shared<AnimationClip>("Start Banner Animation");
    clip->scale(0.0f, {0.2f, 0.2f, 1}, Ease::OutBack).scale(0.45f, {1, 1, 1});
    clip->alpha(0.0f, 0.0f).alpha(0.2f, 1.0f).alpha(1.1f, 1.0f).alpha(kBannerLength, 0.0f);
    clip->event(kBannerLength, "DisableAnimator");
    auto graph = std::make_shared<engine::AnimatorController>();
    graph->addState("Start Banner Animation", clip);
    banner.add<engine::Animator>(graph);
    banner.add<AnimationEvents>();
}

}  // namespace

Object& TutorialPanel::build(Object& canvas, const UiKit& kit) {
    // The texts name the player's keys, which must be read before the first one is pressed.
    if (engine::Scene* scene = canvas.scene()) scene->engine().service<engine::KeyBindings>();
    startBanner(canvas);

    Object& tutorial = UiKit::stretched(canvas, "Tutorial");
    // The widest line and the cards; a larger interface scale shrinks the pages back to them.
    tutorial.get<engine::RectTransform>()->setFitInParent(0.0f, {1000, 1000});
    Object& tap = UiKit::stretched(tutorial, "Tap");
    kit.image(tap, engine::Sprite{}, kBackdrop);
    Object& finger = UiKit::element(tap, "Finger", {0.5f, 0.3f}, {200, 200});
    kit.image(finger, kit.circle, glm::vec4(1, 1, 1, 0.85f)).setRaycastTarget(false);
    Object& ring = UiKit::element(tap, "Ring", {0.5f, 0.3f}, {320, 320});
    kit.image(ring, kit.ring, UiKit::kCyan).setRaycastTarget(false);
    for (float side : {-1.0f, 1.0f}) {
        Object& arrow = UiKit::element(tap, side < 0 ? "Arrow Left" : "Arrow Right", {0.5f, 0.3f},
                                       {140, 140}, {side * 280.0f, 0});
        kit.image(arrow, kit.arrow, UiKit::kCyan).setRaycastTarget(false);
        arrow.setLocalEulerAngles({0.0f, 0.0f, side < 0 ? 180.0f : 0.0f});
    }
    Object& steer = UiKit::element(tap, "Title", {0.5f, 0.5f}, {960, 300}, {0, 60});
    auto& title =
        deviceLabel(steer,
                    {"HOLD THE MOUSE BUTTON\nAND SLIDE TO STEER", "HOLD AND SLIDE\nTO STEER",
                     "HOLD {SteerLeft} / {SteerRight}\nTO STEER", "PUSH THE STICK\nTO STEER"},
                    96, UiKit::kWhite);
    title.setShadow(UiKit::kShadow, {5.0f, -5.0f});
    title.setAutoShrink(60.0f);
    Object& go = UiKit::element(tap, "Hint", {0.5f, 0.5f}, {900, 90}, {0, -150});
    deviceLabel(
        go,
        {"CLICK TO START", "TAP TO START", "PRESS {Action} TO START", "PRESS {Confirm} TO START"},
        58, UiKit::kYellow);

    page(tutorial, kit, "Information1", kit.arrow, UiKit::kMagenta, "NEAR MISSES",
         "Pass close to traffic to build a combo. The combo speeds up the game and the "
         "music; at x5 it protects you from one crash.",
         80)
        .setActive(false);
    Object& second = page(tutorial, kit, "Information2", kit.shield, UiKit::kGreen,
                          "SHIELDS AND BOOSTS", "", 80);
    shieldsAndBoosts(*second.find("Card"));
    second.setActive(false);
    skipButton(tutorial, kit);

    auto& animations = tutorial.add<engine::AnimationPlayer>();
    animations.add(pageIn("Information1 Animation", "Information1"));
    animations.add(pageIn("Information2 Animation", "Information2"));
    // The game is frozen while a page waits.
    animations.setUnscaledTime(true);
    tutorial.setActive(false);
    return tutorial;
}

}  // namespace game
