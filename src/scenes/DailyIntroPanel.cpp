// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/DailyIntroPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/TextLabel.h"
#include "run/DailyIntro.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::Object;
using Align = engine::TextLabel::Align;

// Builds the daily challenge's opening card and its countdown, and gives both to one DailyIntro.
// The texts that depend on the day start blank for that behaviour to fill; only the prompt is
// written here. Card and countdown are siblings under one screen, so either can show without the
// other.
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kCardSize{900, 860};
constexpr glm::vec4 kDimText{1.0f, 1.0f, 1.0f, 0.75f};

engine::TextLabel& line(Object& panel, const char* name, float y, float size, glm::vec4 color,
                        engine::FontRole font = engine::FontRole::Body) {
    // The box follows the type size: at 110 it is 154 high, and always 820 wide, 40 in from each
    // card edge.
    Object& o = UiKit::element(panel, name, kTop, {kCardSize.x - 80, size * 1.4f}, {0, y});
    auto& l = UiKit::label(o, "", size, color, Align::Center, font);
    l.setWrap(false);
    // A long track name stays on one line by shrinking to three quarters at most, 48 down to 36.
    l.setAutoShrink(size * 0.75f);
    l.setMaxLines(1);
    return l;
}

}  // namespace

Object& DailyIntroPanel::build(Object& canvas, const UiKit& kit) {
    // A screen of its own over the canvas: it holds the intro, which must run while the card
    // and the countdown come and go.
    Object& screen = UiKit::stretched(canvas, "DailyStart");
    auto& intro = screen.add<DailyIntro>();

    Object& card = kit.dimmedPanel(screen, "DailyIntro", kCardSize, "DAILY CHALLENGE");
    Object& panel = *card.find("Panel");
    intro.card = &card;
    intro.dateText = &line(panel, "Date", -190, 44, kDimText);
    intro.levelText = &line(panel, "Level", -270, 110, UiKit::kCyan, engine::FontRole::Heading);
    intro.trackText = &line(panel, "Track", -430, 48, UiKit::kWhite);
    intro.nextText = &line(panel, "Next", -520, 42, kDimText);
    auto& press = line(panel, "Press", -680, 56, UiKit::kYellow, engine::FontRole::Heading);
    press.setText("PRESS ANYTHING TO START");

    Object& countdown = UiKit::element(screen, "DailyCountdown", {0.5f, 0.55f}, {600, 400});
    auto& number = UiKit::outline(UiKit::label(countdown, "3", 300, UiKit::kCyan), 8.0f);
    // The big number takes no raycasts, so it does not catch presses meant for what lies under it.
    number.setRaycastTarget(false);
    intro.countdown = &countdown;
    intro.countdownText = &number;
    // Both are hidden only after every reference is set, and the screen around them is left on.
    card.setActive(false);
    countdown.setActive(false);
    return card;
}

}  // namespace game
