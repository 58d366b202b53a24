// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// Places the active children of its element in rows of equal cells, top to bottom, the
// rows centred, and grows its element's height to fit them (a scroll view's content).
class GridLayout final : public Component {
    ENGINE_COMPONENT(GridLayout)
public:
    GridLayout() = default;
    GridLayout(const GridLayout&) = default;

    glm::vec2 cellSize() const { return cell_; }
    void setCellSize(glm::vec2 s) { cell_ = s; }
    glm::vec2 spacing() const { return spacing_; }
    void setSpacing(glm::vec2 s) { spacing_ = s; }
    // Left, right, top, bottom, canvas units.
    void setPadding(glm::vec4 p) { padding_ = p; }
    // Cells per row; 0 fits as many as the width allows.
    int columns() const { return columns_; }
    void setColumns(int c) { columns_ = c; }

    // Lays the children out inside a width of `width` canvas units; returns the height
    // the rows take.
    float apply(float width);

private:
    glm::vec2 cell_{200.0f};
    glm::vec2 spacing_{20.0f};
    glm::vec4 padding_{20.0f};
    int columns_ = 0;
};

}  // namespace engine
