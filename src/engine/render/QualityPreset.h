// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace engine {

// One rendering quality preset: what the renderer trades for speed.
struct QualityPreset {
    const char* name;
    // Most pixels the 3D scene is drawn with (then scaled up to the output), so a large
    // window costs what the default one does.
    int maxScenePixels;
    // Lowest scale of that size the frame-time controller may draw at.
    float scaleFloor;
    // The final pass smooths the scene's jagged edges (far cheaper than multisampling on a
    // software rasteriser, and it needs no extra targets).
    bool smoothEdges;
    // Blur levels of the glow, from a quarter of the scene size down, each half the last;
    // more spread it further and smoother.
    int bloomLevels;

    // The six presets, Very Low to Ultra.
    static const std::array<QualityPreset, 6>& all();
};

inline const std::array<QualityPreset, 6>& QualityPreset::all() {
    // The pixel counts are the default 540x960 window at 0.5, 0.65, 0.8 and 1 of its size.
    static const std::array<QualityPreset, 6> presets{{
        {"Very Low", 129600, 0.7f, false, 3},
        {"Low", 219024, 0.7f, false, 4},
        {"Medium", 331776, 0.6f, false, 4},
        {"High", 518400, 0.6f, false, 4},
        {"Very High", 518400, 0.5f, true, 4},
        {"Ultra", 518400, 0.5f, true, 5},
    }};
    return presets;
}

}  // namespace engine
