// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Button.h"

namespace engine {

// Runs the handlers for a direct call or a release inside, provided the button is interactable and
// active.
void Button::click() {
    if (!interactable() || !isActiveAndEnabled()) return;
    onClick_.invoke();
}

void Button::pointerUp(const UiNode& node, glm::vec2 position, bool inside) {
    // Read before the base call, which may clear it.
    bool wasPressed = pressed();
    Selectable::pointerUp(node, position, inside);
    if (wasPressed && inside) click();
}

}  // namespace engine
