// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/UiNode.h"

#include <algorithm>

namespace engine {

// Hit-tests a screen point by taking it back into element space, so a rotated element is hit by
// its real shape and not by its bounding box; edges count as inside.
bool UiNode::contains(glm::vec2 screen) const {
    if (clip.z > 0.0f && (screen.x < clip.x || screen.y < clip.y || screen.x > clip.x + clip.z ||
                          screen.y > clip.y + clip.w))
        return false;
    // A collapsed element (zero scale) covers nothing.
    if (glm::determinant(toScreen) == 0.0f) return false;
    glm::vec2 p = localPoint(screen);
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

glm::vec4 UiNode::screenBounds() const {
    glm::vec2 corners[4] = {screenPoint(min), screenPoint({max.x, min.y}), screenPoint(max),
                            screenPoint({min.x, max.y})};
    // Under rotation any corner can be the extreme one, so all four are compared.
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const auto& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return glm::vec4(lo, hi - lo);
}

}  // namespace engine
