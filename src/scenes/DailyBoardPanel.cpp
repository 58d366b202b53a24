// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/DailyBoardPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "run/DailyResult.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec4 kBackdrop{0.05f, 0.02f, 0.1f, 0.85f};
constexpr glm::vec4 kDim{1.0f, 1.0f, 1.0f, 0.75f};

engine::TextLabel& line(engine::Object& box, const char* name, glm::vec2 at, glm::vec2 size,
                        float text, glm::vec4 color) {
    engine::Object& o = UiKit::element(box, name, kTop, size, at);
    return UiKit::label(o, "", text, color, engine::TextLabel::Align::Center,
                        engine::FontRole::Body);
}

}  // namespace

void DailyBoardPanel::build(engine::Object& loseMenu, const UiKit& kit) {
    // Under the result panel, in the screen's lower margin, kept low so a short landscape
    // window still shows it whole.
    constexpr glm::vec2 kBoardSize{900, 250};
    constexpr float kBoardLift = 8.0f;
    engine::Object& board =
        UiKit::element(loseMenu, "DailyBoard", kBottom, kBoardSize, {0, kBoardLift});
    auto& result = board.add<DailyResult>();
    // The panel sits in the middle: the board's room is kept below it and above it alike.
    result.screenWithBoard = loseMenu.get<engine::RectTransform>()->minimumSize() +
                             glm::vec2(0.0f, 2.0f * (kBoardSize.y + kBoardLift));
    engine::Object& box = UiKit::stretched(board, "Content");
    kit.image(box, kit.panel, kBackdrop);
    result.content = &box;
    result.todayText = &line(box, "Today", {0, -10}, {840, 56}, 44, UiKit::kYellow);
    result.weekText = &line(box, "Week", {-130, -66}, {580, 50}, 38, UiKit::kCyan);
    // An assisted result's mark makes these lines longer.
    result.todayText->setAutoShrink(30.0f);
    result.weekText->setAutoShrink(28.0f);
    // The line the player shares, as large as the rest: two lines rather than small print.
    auto& share = line(box, "ShareLine", {0, -124}, {860, 110}, 40, kDim);
    share.setWrap(true);
    share.setAutoShrink(36.0f);
    share.setMaxLines(2);
    result.shareText = &share;
    auto& copy =
        kit.button(box, "CopyShareButton", "COPY", UiKit::kMagenta, kTop, {230, 76}, {300, -54});
    UiKit::bindClick(copy, result, "CopyShareLine");
    result.copyCaption = copy.object().find("Text")->get<engine::TextLabel>();
}

}  // namespace game
