// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Fraction of the speed kept after one second of coasting.
constexpr float kDecelerationRate = 0.135f;
// Seconds the elastic pull takes to bring the content most of the way back.
constexpr float kElasticity = 0.1f;
}  // namespace

float ScrollView::scrollOffset() const {
    const RectTransform* c = content_.get();
    return c ? c->anchoredPosition().y : 0.0f;
}

void ScrollView::setScrollOffset(float offset) {
    if (RectTransform* c = content_.get())
        c->setAnchoredPosition({c->anchoredPosition().x, offset});
}

void ScrollView::beginDrag(float y) {
    dragging_ = true;
    dragStartY_ = lastY_ = y;
    dragStartOffset_ = scrollOffset();
    velocity_ = 0.0f;
}

void ScrollView::drag(float y, float realDeltaTime) {
    if (!dragging_) return;
    float wanted = dragStartOffset_ + (y - dragStartY_);
    // Past either end the content follows the finger at half speed, like a rubber band.
    if (wanted < 0.0f) wanted *= 0.5f;
    if (wanted > range_) wanted = range_ + (wanted - range_) * 0.5f;
    setScrollOffset(wanted);
    if (realDeltaTime > 0.0f) {
        float v = (y - lastY_) / realDeltaTime;
        velocity_ = velocity_ * 0.5f + v * 0.5f;
    }
    lastY_ = y;
}

void ScrollView::endDrag() {
    dragging_ = false;
}

void ScrollView::wheel(float steps) {
    velocity_ = 0.0f;
    setScrollOffset(std::clamp(scrollOffset() - steps * wheelStep_, 0.0f, range_));
}

void ScrollView::update(float dt, float viewportHeight, float contentHeight) {
    range_ = std::max(0.0f, contentHeight - viewportHeight);
    if (dragging_ || dt <= 0.0f) return;
    float offset = scrollOffset();
    const float bound = std::clamp(offset, 0.0f, range_);
    if (offset != bound) {
        velocity_ = 0.0f;
        offset = bound + (offset - bound) * std::exp(-dt / kElasticity);
        if (std::abs(offset - bound) < 0.5f) offset = bound;
    } else if (velocity_ != 0.0f) {
        offset += velocity_ * dt;
        velocity_ *= std::pow(kDecelerationRate, dt);
        if (std::abs(velocity_) < 1.0f) velocity_ = 0.0f;
    }
    setScrollOffset(offset);
}

}  // namespace engine
