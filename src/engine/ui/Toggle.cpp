// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Toggle.h"

namespace engine {

// Changes to the on state go through set(), which stores the value, switches the graphic to match,
// and invokes the handlers last, only when asked to and when the value really changed.
void Toggle::setIsOn(bool on) {
    set(on, true);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    set(on, false);
}

void Toggle::setOnGraphic(Ref<Object> graphic) {
    onGraphic_ = std::move(graphic);
    set(on_, false);
}

void Toggle::set(bool on, bool notify) {
    const bool changed = on != on_;
    on_ = on;
    if (Object* graphic = onGraphic_.get()) graphic->setActive(on_);
    if (changed && notify) onValueChanged_.invoke(on_);
}

void Toggle::pointerUp(const UiNode& node, glm::vec2 position, bool inside) {
    // Taken before the base class handles the release, so the test below sees the earlier state.
    const bool wasPressed = pressed();
    Selectable::pointerUp(node, position, inside);
    if (wasPressed && inside && interactable() && isActiveAndEnabled()) setIsOn(!on_);
}

void Toggle::submit() {
    if (interactable() && isActiveAndEnabled()) setIsOn(!on_);
}

}  // namespace engine
