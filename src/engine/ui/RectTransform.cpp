// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"

namespace engine {

// Turns layout requests into anchors, pivot and size, which are stored here, and a position, which
// lives in the object's local position. Both stretch() and place() end by writing that position.
glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(object().localPosition());
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
    // Only x and y belong to the layout; z is carried over.
    glm::vec3 local = object().localPosition();
    object().setLocalPosition(glm::vec3(p, local.z));
}

void RectTransform::place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    anchorMin_ = anchor;
    anchorMax_ = anchor;
    pivot_ = anchor;
    sizeDelta_ = size;
    setAnchoredPosition(position);
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    setOffsets(glm::vec2(left, bottom), glm::vec2(-right, -top));
}

void RectTransform::setOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    // The corners relative to the anchors decide both the size and the pivot's position.
    sizeDelta_ = offsetMax - offsetMin;
    // Uses the pivot as it is now, so set the pivot first. With a centred pivot, stretch(10, 20,
    // 30, 40) gives size delta (-40, -60) and position (-10, -10).
    setAnchoredPosition(offsetMin + sizeDelta_ * pivot_);
}

Object& RectTransform::placedChild(Object& parent, std::string name, glm::vec2 anchor,
                                   glm::vec2 size, glm::vec2 position) {
    Object& o = parent.createChild(std::move(name));
    o.add<RectTransform>().place(anchor, size, position);
    return o;
}

}  // namespace engine
