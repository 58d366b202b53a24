// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class OverlayBuilder;
class UiSystem;
struct UiNode;

// Something an interface element draws: a picture, a texture or text.
class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    glm::vec4 color() const { return color_; }
    void setColor(glm::vec4 c) { color_ = c; }
    void setAlpha(float a) { color_.a = a; }
    // Presses on this graphic stop here and go to its control (or to nothing).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // The tint of a control's state (pressed, disabled), multiplied when drawing.
    glm::vec4 stateTint() const { return stateTint_; }
    void setStateTint(glm::vec4 tint) { stateTint_ = tint; }

    // Adds this graphic's triangles for the element laid out as `node`.
    virtual void draw(OverlayBuilder& out, const UiNode& node, UiSystem& ui) const = 0;

protected:
    // The colour with the state tint and the group alpha applied.
    glm::vec4 drawColor(const UiNode& node) const;

    glm::vec4 color_{1.0f};
    bool raycastTarget_ = true;
    glm::vec4 stateTint_{1.0f};
};

}  // namespace engine
