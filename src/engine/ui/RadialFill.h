// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

namespace engine {

class OverlayBuilder;

// Draws the part of a rectangle swept by a hand turning from `origin` (0 bottom, 1 right,
// 2 top, 3 left) through `amount` of a full turn, as a fan from the centre. `toScreen` maps
// the rectangle's space to pixels; `uvLo` and `uvHi` are the uvs at its lower-left and
// upper-right corners.
void drawRadialFill(OverlayBuilder& out, const glm::mat3& toScreen, glm::vec2 lo, glm::vec2 hi,
                    glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color, float amount, int origin,
                    bool clockwise);

}  // namespace engine
