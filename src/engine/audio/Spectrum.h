#pragma once

#include <cstddef>
#include <vector>

struct kiss_fftr_state;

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
    kiss_fftr_state* fft_ = nullptr;
    std::vector<float> window_;
    std::vector<float> windowed_;
    std::vector<float> bins_;
};

}  // namespace engine
