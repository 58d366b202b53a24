// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A vertical scroll list: its "Content" element moves up and down inside its "Viewport"
// (which clips it), dragged by the pointer with inertia, pulled back elastically past the
// ends, and stepped by the mouse wheel.
class ScrollView final : public Component {
    ENGINE_COMPONENT(ScrollView)
public:
    ScrollView() = default;
    ScrollView(const ScrollView&) = default;

    void setViewport(Ref<RectTransform> viewport) { viewport_ = std::move(viewport); }
    void setContent(Ref<RectTransform> content) { content_ = std::move(content); }
    RectTransform* viewport() const { return viewport_.get(); }
    RectTransform* content() const { return content_.get(); }
    // Canvas units moved per wheel step.
    void setWheelStep(float units) { wheelStep_ = units; }

    // How far the content is scrolled down from its top, canvas units.
    float scrollOffset() const;
    void setScrollOffset(float offset);
    bool dragging() const { return dragging_; }

    // Pointer events from the interface system, in canvas units along the screen's y.
    void beginDrag(float y);
    void drag(float y, float realDeltaTime);
    void endDrag();
    void wheel(float steps);
    // Inertia and the elastic pull, with the current viewport and content heights.
    void update(float realDeltaTime, float viewportHeight, float contentHeight);

private:
    Ref<RectTransform> viewport_;
    Ref<RectTransform> content_;
    float wheelStep_ = 120.0f;
    bool dragging_ = false;
    float dragStartY_ = 0.0f;
    float dragStartOffset_ = 0.0f;
    float lastY_ = 0.0f;
    float velocity_ = 0.0f;
    float range_ = 0.0f;
};

}  // namespace engine
