#pragma once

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

private:
    UiEvent<> onClick_;
};

}  // namespace engine
