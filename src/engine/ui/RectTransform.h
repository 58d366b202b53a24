// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

// The rectangle of an interface element inside its parent's rectangle, in canvas units
// (the 1080 x 1920 reference). Anchors are fractions of the parent rectangle; the pivot is a
// fraction of this rectangle. The anchored position is the object's local position (x, y),
// so the object's transform, rotation and scale included, places the element and animators
// move interface elements and scene objects alike.
class RectTransform final : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    // Size beyond the anchors' span (the whole size when both anchors are equal).
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(glm::vec2 a) { anchorMin_ = a; }
    void setAnchorMax(glm::vec2 a) { anchorMax_ = a; }
    void setAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void setPivot(glm::vec2 p) { pivot_ = p; }
    void setSizeDelta(glm::vec2 s) { sizeDelta_ = s; }

    // The pivot's offset from the anchors' reference point.
    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 p);

    // A fixed-size element: anchors and pivot at `anchor`, `position` from it.
    void place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = glm::vec2(0.0f));
    // A new child of `parent` with a rectangle placed as by place().
    static Object& placedChild(Object& parent, std::string name, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 position = glm::vec2(0.0f));
    // Fills the parent, keeping the given margins from its edges.
    void stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
    // Keeps the lower-left and upper-right corners at these offsets from their anchors.
    void setOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);

    // Shrinks the element (and all inside it) uniformly when it would come closer than
    // `margin` canvas units to its parent's edges or, stretched, be laid out smaller than
    // `minimumSize`, as a larger interface scale makes it do. Negative margin: never.
    float fitMargin() const { return fitMargin_; }
    glm::vec2 minimumSize() const { return minimumSize_; }
    void setFitInParent(float margin, glm::vec2 minimumSize = glm::vec2(0.0f)) {
        fitMargin_ = margin;
        minimumSize_ = minimumSize;
    }

    // Narrows the element (its height and what is inside keep their size) when it would come
    // closer than `margin` canvas units to its parent's sides. Negative: never.
    float narrowMargin() const { return narrowMargin_; }
    void setNarrowToFit(float margin) { narrowMargin_ = margin; }

    // This rectangle's size inside a parent of `parentSize`.
    glm::vec2 sizeIn(glm::vec2 parentSize) const {
        return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
    }

private:
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    float fitMargin_ = -1.0f;
    glm::vec2 minimumSize_{0.0f};
    float narrowMargin_ = -1.0f;
};

}  // namespace engine
