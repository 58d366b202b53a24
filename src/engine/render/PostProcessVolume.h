// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// The effects applied to the finished 3D image while this volume is active. The game
// switches each effect on or off and tints it.
class PostProcessVolume : public Component {
    ENGINE_COMPONENT(PostProcessVolume)
public:
    struct ColorAdjustments {
        bool active = true;
        // Multiplies the whole image; white leaves it unchanged.
        glm::vec4 colorFilter{1.0f};
    };
    struct Vignette {
        bool active = false;
        // 0 none, 1 black corners.
        float intensity = 0.3f;
        // How far the darkening reaches towards the centre, 0.01 to 1.
        float smoothness = 0.5f;
        glm::vec3 color{0.0f};
    };
    struct Bloom {
        bool active = false;
        // Colour of the glow around pixels brighter than `threshold` (HDR).
        glm::vec4 tint{1.0f};
        float intensity = 1.0f;
        float threshold = 0.9f;
        // 0 to 1: how far the glow spreads.
        float scatter = 0.7f;
    };

    ColorAdjustments colorAdjustments;
    Vignette vignette;
    Bloom bloom;
    // The active volume of highest priority wins.
    int priority = 0;
};

}  // namespace engine
