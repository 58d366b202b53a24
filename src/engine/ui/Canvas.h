// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// The root of a tree of interface elements, drawn over the 3D frame. Canvas units follow
// the reference resolution: at the reference size one unit is one pixel.
class Canvas final : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    // How the canvas scales to a screen of another size.
    enum class ScaleMode {
        // The whole reference area stays visible; the longer side gets more room.
        Expand,
        // Blends matching the width (0) and the height (1) in log space.
        MatchWidthOrHeight,
    };

    Canvas() = default;
    Canvas(const Canvas&) = default;

    // Higher orders draw later, on top, and take presses first.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    glm::vec2 referenceResolution() const { return reference_; }
    void setReferenceResolution(glm::vec2 r) { reference_ = r; }
    ScaleMode scaleMode() const { return mode_; }
    void setScaleMode(ScaleMode mode, float match = 0.5f) {
        mode_ = mode;
        match_ = match;
    }

    // Screen pixels per canvas unit on a screen of `screen` pixels.
    float scaleFactor(glm::vec2 screen) const;
    // The canvas size in canvas units.
    glm::vec2 size(glm::vec2 screen) const { return screen / scaleFactor(screen); }

    void onEnable() override;

private:
    int sortOrder_ = 0;
    glm::vec2 reference_{1080.0f, 1920.0f};
    ScaleMode mode_ = ScaleMode::Expand;
    float match_ = 0.5f;
};

}  // namespace engine
