// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Graphic.h"

#include "engine/ui/UiNode.h"

namespace engine {

// Colours combine by multiplying; the node's alpha scales transparency and leaves red, green and
// blue alone.
glm::vec4 Graphic::drawColor(const UiNode& node) const {
    glm::vec4 c = color_ * stateTint_;
    c.a *= node.alpha;
    return c;
}

}  // namespace engine
