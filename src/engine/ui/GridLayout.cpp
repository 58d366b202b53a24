// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Settles the column count, pins each active child to its slot from the top left corner, then
// works out the height from the rows used.
float GridLayout::apply(float width) {
    Object& self = object();
    const float inner = width - padding_.x - padding_.y;
    int columns = columns_;
    if (columns <= 0) {
        // A row has one gap fewer than cells, so one spacing is added before dividing: 860 units
        // with cells of 200 and gaps of 20 give 880 / 220 = 4.
        columns = static_cast<int>(std::floor((inner + spacing_.x) / (cell_.x + spacing_.x)));
        columns = std::max(columns, 1);
    }
    const float rowWidth = columns * cell_.x + (columns - 1) * spacing_.x;
    const float startX = padding_.x + (inner - rowWidth) * 0.5f;
    int index = 0;
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        Object& child = self.child(i);
        auto* rect = child.get<RectTransform>();
        // Skipped children do not advance index, so they leave no hole.
        if (!child.activeSelf() || !rect) continue;
        const int row = index / columns, column = index % columns;
        rect->setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rect->setPivot({0.5f, 0.5f});
        rect->setSizeDelta(cell_);
        rect->setAnchoredPosition({startX + column * (cell_.x + spacing_.x) + cell_.x * 0.5f,
                                   -(padding_.z + row * (cell_.y + spacing_.y) + cell_.y * 0.5f)});
        ++index;
    }
    // Rounds up: 9 children in 4 columns take 12 / 4 = 3 rows.
    const int rows = (index + columns - 1) / columns;
    const float height =
        padding_.z + padding_.w + rows * cell_.y + std::max(rows - 1, 0) * spacing_.y;
    // A content element with both vertical anchors together takes the rows' height.
    if (auto* own = self.get<RectTransform>(); own && own->anchorMin().y == own->anchorMax().y)
        own->setSizeDelta({own->sizeDelta().x, height});
    return height;
}

}  // namespace engine
