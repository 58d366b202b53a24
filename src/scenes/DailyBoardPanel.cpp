/*
 * Lays out the day's board on the result menu and adds the DailyResult that works with it. The
 * labels are created empty and handed to that component by pointer, together with the box that
 * holds them and the copy button's caption.
 */
#include "scenes/DailyBoardPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "run/DailyResult.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec4 kBackdrop{0.05f, 0.02f, 0.1f, 0.85f};
constexpr glm::vec4 kDim{1.0f, 1.0f, 1.0f, 0.75f};

// The box is 30% taller than the text: size 44 gives 57.2 units, which just fits the 58 between
// the first two lines.
engine::TextLabel& line(engine::Object& box, const char* name, float y, float size,
                        glm::vec4 color) {
    engine::Object& o = UiKit::element(box, name, kTop, {840, size * 1.3f}, {0, y});
    return UiKit::label(o, "", size, color, engine::TextLabel::Align::Center,
                        engine::FontRole::Body);
}

}  // namespace

void DailyBoardPanel::build(engine::Object& loseMenu, const UiKit& kit) {
    // Under the result panel, in the screen's lower margin.
    engine::Object& board = UiKit::element(loseMenu, "DailyBoard", kBottom, {900, 270}, {0, 14});
    auto& result = board.add<DailyResult>();
    // The content sits on a child, so it can be switched off while the board object carrying
    // DailyResult stays active.
    engine::Object& box = UiKit::stretched(board, "Content");
    kit.image(box, kit.panel, kBackdrop);
    result.content = &box;
    result.todayText = &line(box, "Today", -14, 44, UiKit::kYellow);
    result.weekText = &line(box, "Week", -72, 38, UiKit::kCyan);
    result.shareText = &line(box, "ShareLine", -126, 28, kDim);
    auto& copy =
        kit.button(box, "CopyShareButton", "COPY", UiKit::kMagenta, kBottom, {260, 76}, {0, 18});
    UiKit::bindClick(copy, result, "CopyShareLine");
    // Relies on the button having a child named "Text" with a label on it.
    result.copyCaption = copy.object().find("Text")->get<engine::TextLabel>();
}

}  // namespace game
