// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Turns a screen size into pixels per canvas unit, and registers the canvas with the interface
// system on enable.
float Canvas::scaleFactor(glm::vec2 screen) const {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference_.x <= 0.0f || reference_.y <= 0.0f)
        return 1.0f;
    glm::vec2 ratio = screen / reference_;
    if (mode_ == ScaleMode::Expand) return std::min(ratio.x, ratio.y);
    float t = std::clamp(match_, 0.0f, 1.0f);
    // Opposite ratios cancel in log space: 2 and 0.5 at t = 0.5 give 1, where a plain mean gives
    // 1.25.
    return std::exp2(std::log2(ratio.x) * (1.0f - t) + std::log2(ratio.y) * t);
}

void Canvas::onEnable() {
    engine().service<UiSystem>().addCanvas(*this);
}

}  // namespace engine
