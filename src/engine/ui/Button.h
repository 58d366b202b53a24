// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A control that runs its click handlers once per press released over it.
class Button : public Selectable {
    ENGINE_COMPONENT(Button)
public:
    Button() = default;
    Button(const Button&) = default;

    UiEvent<>& onClick() { return onClick_; }
    const UiEvent<>& onClick() const { return onClick_; }
    // Runs the click handlers as a press would (when interactable and active).
    void click();

    void pointerUp(const UiNode& node, glm::vec2 position, bool inside) override;
    void submit() override { click(); }

    // A key that clicks it while it is shown and its panel is the one in front (or, outside
    // any panel, while no panel is open).
    void addShortcut(Key key) { shortcuts_.set(static_cast<std::size_t>(key)); }
    bool answers(const KeySet& pressed) const { return (shortcuts_ & pressed).any(); }
    bool hasShortcuts() const { return shortcuts_.any(); }

private:
    UiEvent<> onClick_;
    KeySet shortcuts_;
};

}  // namespace engine
