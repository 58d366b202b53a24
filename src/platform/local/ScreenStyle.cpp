// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/ScreenStyle.h"

#include "engine/core/Object.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace engine::screen_style {

// Builds a scrolling list's column and its rows: listContent() makes the column under a viewport,
// and rowPlate() then adds rows to the object that holds it. Both take a row size, one for the
// grid's cells and one for the row's own rectangle, so callers pass the same value to each.
RectTransform& listContent(Object& viewport, glm::vec2 rowSize, float spacing) {
    Object& content = viewport.createChild("Content");
    auto& rect = content.add<RectTransform>();
    rect.setAnchors({0, 1}, {1, 1});
    rect.setPivot({0.5f, 1});
    rect.setSizeDelta({0, 0});
    auto& grid = content.add<GridLayout>();
    grid.setCellSize(rowSize);
    grid.setSpacing({0, spacing});
    // Rows from the very top, as a highlight's scrolling counts them.
    grid.setPadding({0, 0, 0, spacing});
    // With one column the horizontal spacing of 0 has nothing to separate.
    grid.setColumns(1);
    return rect;
}

UiImage& rowPlate(Object& content, const std::string& name, glm::vec2 rowSize, UiSystem& ui) {
    Object& row = RectTransform::placedChild(content, name, {0, 0}, rowSize);
    auto& plate = row.add<UiImage>(ui.sprite(SpriteShape::RoundedRect), kRow);
    plate.setType(UiImage::Type::Sliced);
    return plate;
}

}  // namespace engine::screen_style
