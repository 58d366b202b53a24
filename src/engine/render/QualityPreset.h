#pragma once

#include <array>

namespace engine {

// One rendering quality preset: what the renderer trades for speed.
struct QualityPreset {
    const char* name;
    // Fraction of the output size the 3D scene is drawn at (then scaled up).
    float renderScale;
    // Samples per pixel of the 3D scene; 0 or 1 means no multisampling.
    int msaaSamples;
    // Blur levels of the glow; more spread it further and smoother.
    int bloomLevels;
    // The glow starts at half the scene size (true) or a quarter (false).
    bool bloomHalfResolution;

    // The six presets, Very Low to Ultra.
    static const std::array<QualityPreset, 6>& all();
};

inline const std::array<QualityPreset, 6>& QualityPreset::all() {
    static const std::array<QualityPreset, 6> presets{{
        {"Very Low", 0.5f, 0, 3, false},
        {"Low", 0.65f, 0, 4, false},
        {"Medium", 0.8f, 0, 5, false},
        {"High", 1.0f, 0, 5, true},
        {"Very High", 1.0f, 2, 6, true},
        {"Ultra", 1.0f, 4, 6, true},
    }};
    return presets;
}

}  // namespace engine
