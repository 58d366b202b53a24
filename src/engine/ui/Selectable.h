// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct UiNode;

// A control the pointer presses (buttons, sliders). Its target graphic is tinted by the
// control's state and the element sinks a little while held and springs back when let go,
// in real time so that controls answer even while the game is paused.
class Selectable : public Component {
public:
    Selectable() = default;
    Selectable(const Selectable&) = default;

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // The graphic tinted by the state; the first graphic on the object when not set.
    void setTargetGraphic(Ref<Graphic> g) { target_ = std::move(g); }
    Graphic* targetGraphic() const;

    void setColors(glm::vec4 normal, glm::vec4 pressed, glm::vec4 disabled) {
        normalColor_ = normal;
        pressedColor_ = pressed;
        disabledColor_ = disabled;
    }
    // Scale of the element while held (1: no change).
    void setPressedScale(float s) { pressedScale_ = s; }

    bool pressed() const { return pressed_; }
    // Extra scale of the element for its press look.
    float visualScale() const { return visualScale_; }

    // Pointer events from the interface system, positions in screen pixels.
    virtual void pointerDown(const UiNode& node, glm::vec2 position);
    virtual void pointerDrag(const UiNode& node, glm::vec2 position);
    // `inside`: the release happened over this control.
    virtual void pointerUp(const UiNode& node, glm::vec2 position, bool inside);
    // The press moved on to something else (a scroll view took the drag).
    virtual void pointerCancel();
    // Whether a drag on this control should move a scroll view around it instead.
    virtual bool passesDragToScroll() const { return true; }
    // The focus pressed it (Enter, the pad's A): what a tap on it does.
    virtual void submit() {}
    // The focus pushed it sideways by `direction` (-1 or 1); false when sideways moves
    // the focus on instead.
    virtual bool step(int /*direction*/) { return false; }

    // Eases the look towards the current state.
    void updateVisual(float realDeltaTime);

private:
    Ref<Graphic> target_;
    bool interactable_ = true;
    bool pressed_ = false;
    glm::vec4 normalColor_{1.0f};
    glm::vec4 pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor_{0.6f, 0.6f, 0.6f, 0.55f};
    glm::vec4 tint_{1.0f};
    float pressedScale_ = 0.94f;
    float visualScale_ = 1.0f;
    float scaleSpeed_ = 0.0f;
};

}  // namespace engine
