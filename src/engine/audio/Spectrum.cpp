#include "engine/audio/Spectrum.h"

#include <kiss_fftr.h>

#include <cmath>
#include <numbers>

namespace engine {

// A full-scale sine centred on a bin reads 0.5 (the window's coherent gain is 0.42, so the
// raw peak is 0.42 × kSize / 2). Calibrated at 60 frames a second on the built-in tracks
// (channel 0 before the voice's volume): the beat band peaks at 5 to 10 in their busy
// parts, above 1.75 on nearly every kick and snare, which gives the camera 2 to 2.7
// accepted beats a second; it passes 10 on under 0.1 % of frames and stays below 0.6 in
// the quiet intros and breaks. Twice this scale pulses the camera nearly non-stop (4 to 7
// beats a second, peaks near 20); two thirds of it misses most beats of the quieter track.
const float Spectrum::kScale = 1.0f / (0.42f * static_cast<float>(Spectrum::kSize));

Spectrum::Spectrum()
    : fft_(kiss_fftr_alloc(static_cast<int>(kSize), 0, nullptr, nullptr)),
      window_(kSize),
      windowed_(kSize),
      bins_(2 * (kBins + 1)) {
    const double n = static_cast<double>(kSize - 1);
    for (std::size_t i = 0; i < kSize; ++i) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / n;
        window_[i] = static_cast<float>(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x));
    }
}

Spectrum::~Spectrum() {
    kiss_fftr_free(fft_);
}

void Spectrum::compute(const float* input, float* out) {
    for (std::size_t i = 0; i < kSize; ++i) windowed_[i] = input[i] * window_[i];
    auto* bins = reinterpret_cast<kiss_fft_cpx*>(bins_.data());
    kiss_fftr(fft_, windowed_.data(), bins);
    for (std::size_t k = 0; k < kBins; ++k) {
        // Squares of floats are exact in double: as accurate as hypotf, without a library
        // call per bin.
        const double r = bins[k].r;
        const double i = bins[k].i;
        out[k] = static_cast<float>(std::sqrt(r * r + i * i)) * kScale;
    }
}

}  // namespace engine
