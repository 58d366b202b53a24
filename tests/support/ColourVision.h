// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

// Colour measures of the accessibility checks: relative luminance and contrast ratio as the
// web's contrast guidelines define them, and colour-blindness simulated with the matrices of
// Machado, Oliveira and Fernandes (2009) at severity 1, applied in linear RGB.
namespace colour_vision {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

// An sRGB channel (0-255) in linear light.
double linear(std::uint8_t channel);
// How a pixel looks to a viewer with `vision`, in linear RGB clamped to 0-1.
glm::dvec3 seen(const std::uint8_t* rgb, Vision vision);
// Relative luminance (0 black to 1 white) of linear RGB.
double luminance(glm::dvec3 linearRgb);
// Relative luminance of an sRGB pixel as `vision` sees it.
double luminance(const std::uint8_t* rgb, Vision vision = Vision::Normal);
// (lighter + 0.05) / (darker + 0.05): 1 for equal luminances, 21 for black on white.
double contrast(double a, double b);
const char* name(Vision vision);

}  // namespace colour_vision
