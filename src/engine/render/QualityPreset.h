#pragma once

#include <array>

namespace engine {

// One rendering quality preset: what the renderer trades for speed.
struct QualityPreset {
    const char* name;
    // Fraction of the output size the 3D scene is drawn at (then scaled up).
    float renderScale;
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
    static const std::array<QualityPreset, 6> presets{{
        {"Very Low", 0.5f, false, 3},
        {"Low", 0.65f, false, 4},
        {"Medium", 0.8f, false, 4},
        {"High", 1.0f, false, 4},
        {"Very High", 1.0f, true, 4},
        {"Ultra", 1.0f, true, 5},
    }};
    return presets;
}

}  // namespace engine
