// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "content/SkyPainter.h"
#include "scenes/UiKit.h"

namespace game {

// The application icon's layout as fractions of its side, and its colours: shared by the
// painted icon and the scalable one, so the two stay one picture.
struct IconLayout {
    static constexpr float kMargin = 0.04f;
    static constexpr float kCorner = 0.2f;
    static constexpr float kRim = 0.022f;
    static constexpr float kHorizon = 0.5f;
    static constexpr float kSunRadius = 0.25f;
    static constexpr float kRoadHalfWidth = 0.56f;
    static constexpr float kEdgeLine = 0.022f;
    // The centre of the car's body, seen from behind.
    static constexpr glm::vec2 kCar{0.5f, 0.8f};

    // The interface's own palette, so the icon matches the screens it opens.
    inline static const glm::vec3 kRoad{UiKit::kInk};
    inline static const glm::vec3 kCyan{UiKit::kCyan};
    inline static const glm::vec3 kMagenta{UiKit::kMagenta};
    inline static const glm::vec3 kYellow{UiKit::kYellow};
    inline static const glm::vec3 kBody{0.16f, 0.06f, 0.3f};
    // The cars' own tail-light red and glass.
    inline static const glm::vec3 kTail{1.0f, 0.08f, 0.12f};
    inline static const glm::vec3 kGlass{0.05f, 0.07f, 0.12f};

    // The sky behind the road.
    static SkyPainter::Style skyStyle() {
        SkyPainter::Style style;
        style.horizonAt = kHorizon;
        style.sunRadius = kSunRadius;
        return style;
    }
};

}  // namespace game
