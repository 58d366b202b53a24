// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

struct fftwf_plan_s;

namespace engine {

// Magnitude spectrum of a block of samples: Blackman window, real FFT of 2 × kBins
// samples, kBins magnitudes from 0 Hz up to just below half the sample rate.
class Spectrum {
public:
    static constexpr std::size_t kBins = 512;
    static constexpr std::size_t kSize = 2 * kBins;
    // Magnitude scale; see Spectrum.cpp for how it was chosen.
    static const float kScale;

    Spectrum();
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // `input` holds kSize samples, oldest first; writes kBins non-negative values to `out`.
    // Allocates nothing.
    void compute(const float* input, float* out);

private:
    fftwf_plan_s* plan_ = nullptr;
    // The transform's own aligned buffers, which its plan was made for.
    float* window_ = nullptr;
    float* windowed_ = nullptr;
    float* bins_ = nullptr;
};

}  // namespace engine
