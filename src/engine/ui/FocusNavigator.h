// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Selectable.h"

namespace engine {

class CanvasLayout;
class Object;
class OverlayBuilder;
struct UiNode;

// The keyboard and gamepad focus of the interface system: which control of the panel in
// front is focused, moved by the arrows (to the nearest control that way), Tab and the
// d-pad, pressed by Enter or the pad's A, and shown by a highlight once keys are in use
// (a pointer press hides it again). Buttons with shortcuts are clicked by their keys.
class FocusNavigator {
public:
    // Acts on this frame's keys against this frame's layouts.
    void update(const std::vector<CanvasLayout>& layouts, const Input& in);
    // The highlight around the focused control; `time`: seconds, for its pulse.
    void draw(OverlayBuilder& out, const std::vector<CanvasLayout>& layouts, float time) const;

    // A panel is in front: keys work the interface, not the game.
    bool panelShown() const { return panelShown_; }
    Selectable* focused() const { return focus_.get(); }
    bool highlightShown() const { return visible_ && focus_; }

private:
    struct Control {
        Selectable* selectable;
        const UiNode* node;
    };

    void gather(const std::vector<CanvasLayout>& layouts);
    bool clickShortcut(const KeySet& pressed) const;
    Selectable* mainAction() const;
    void move(glm::vec2 direction);
    void cycle(int by);
    void scrollIntoView(const std::vector<CanvasLayout>& layouts) const;
    int focusedIndex() const;

    // The front panel's controls (or, with none in front, the controls outside panels).
    std::vector<Control> controls_;
    const CanvasLayout* layout_ = nullptr;
    Ref<FocusScope> scope_;
    Ref<Selectable> focus_;
    bool panelShown_ = false;
    bool visible_ = false;
    // The player has moved the focus on the panel in front.
    bool moved_ = false;
    // A control pressed by key may change the layout around it (a larger interface scale):
    // it is scrolled back into view on the next frame.
    bool pressed_ = false;
};

}  // namespace engine
