#include "engine/audio/Spectrum.h"

#include <kiss_fftr.h>

#include <cmath>
#include <numbers>

namespace engine {

// A full-scale sine centred on a bin reads 1: the window's coherent gain is 0.42, so the
// raw FFT peak is 0.42 × kSize / 2.
const float Spectrum::kScale = 2.0f / (0.42f * static_cast<float>(Spectrum::kSize));

Spectrum::Spectrum()
    : fft_(kiss_fftr_alloc(static_cast<int>(kSize), 0, nullptr, nullptr)), window_(kSize),
      windowed_(kSize), bins_(2 * (kBins + 1)) {
    const double n = static_cast<double>(kSize - 1);
    for (std::size_t i = 0; i < kSize; ++i) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / n;
        window_[i] = static_cast<float>(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x));
    }
}

Spectrum::~Spectrum() { kiss_fftr_free(fft_); }

void Spectrum::compute(const float* input, float* out) {
    for (std::size_t i = 0; i < kSize; ++i) windowed_[i] = input[i] * window_[i];
    auto* bins = reinterpret_cast<kiss_fft_cpx*>(bins_.data());
    kiss_fftr(fft_, windowed_.data(), bins);
    for (std::size_t k = 0; k < kBins; ++k) {
        out[k] = std::hypot(bins[k].r, bins[k].i) * kScale;
    }
}

}  // namespace engine
