// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourVision.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace colour_vision {

namespace {

// Rows of the published matrices (severity 1.0), each mapping linear RGB to linear RGB.
const glm::dmat3 kProtanopia = glm::transpose(glm::dmat3(
    0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998));
// glm fills matrices by column, so the transpose is what lets these rows multiply a colour vector.
// Each row sums to 1 within rounding, which leaves greys unchanged.
const glm::dmat3 kDeuteranopia = glm::transpose(glm::dmat3(
    0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881));
const glm::dmat3 kTritanopia = glm::transpose(glm::dmat3(
    1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900));

}  // namespace

// The table is built on the first call; a byte index cannot leave its 256 entries.
double linear(std::uint8_t channel) {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            // Dark channels take the straight segment: 10 gives 0.0392 / 12.92, about 0.003, while
            // 11 (0.0431) already takes the power curve.
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table[channel];
}

// Reads three bytes and ignores any alpha. The clamp is needed because the matrices overshoot:
// pure green gives a protanope 1.053 in red, and pure red gives -0.004 in blue.
glm::dvec3 seen(const std::uint8_t* rgb, Vision vision) {
    const glm::dvec3 c(linear(rgb[0]), linear(rgb[1]), linear(rgb[2]));
    switch (vision) {
        case Vision::Normal:
            return c;
        case Vision::Protanopia:
            return glm::clamp(kProtanopia * c, 0.0, 1.0);
        case Vision::Deuteranopia:
            return glm::clamp(kDeuteranopia * c, 0.0, 1.0);
        case Vision::Tritanopia:
            return glm::clamp(kTritanopia * c, 0.0, 1.0);
    }
    return c;
}

double luminance(glm::dvec3 c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

double luminance(const std::uint8_t* rgb, Vision vision) {
    return luminance(seen(rgb, vision));
}

// The order of the arguments does not matter: 0.2 and 0.5 give 0.55 / 0.25 = 2.2 either way.
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

const char* name(Vision vision) {
    switch (vision) {
        case Vision::Normal:
            return "normal";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "";
}

}  // namespace colour_vision
