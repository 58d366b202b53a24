// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/Spectrum.h"

#include <fftw3.h>

#include <cmath>
#include <mutex>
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

namespace {

// FFTW's planner is not thread-safe; making a spectrum on a worker (a test, a tool) must not
// race one made on the main thread. Transforms with a plan run freely.
std::mutex& plannerLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

Spectrum::Spectrum()
    : window_(fftwf_alloc_real(kSize)),
      windowed_(fftwf_alloc_real(kSize)),
      bins_(fftwf_alloc_real(2 * (kBins + 1))) {
    const double n = static_cast<double>(kSize - 1);
    for (std::size_t i = 0; i < kSize; ++i) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / n;
        window_[i] = static_cast<float>(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x));
    }
    // Estimated rather than measured: the same plan on every run, so a seeded run repeats
    // itself to the last bit, and no start-up time spent trying plans.
    const std::lock_guard<std::mutex> hold(plannerLock());
    plan_ = fftwf_plan_dft_r2c_1d(static_cast<int>(kSize), windowed_,
                                  reinterpret_cast<fftwf_complex*>(bins_), FFTW_ESTIMATE);
}

Spectrum::~Spectrum() {
    {
        const std::lock_guard<std::mutex> hold(plannerLock());
        fftwf_destroy_plan(plan_);
    }
    fftwf_free(bins_);
    fftwf_free(windowed_);
    fftwf_free(window_);
}

void Spectrum::compute(const float* input, float* out) {
    for (std::size_t i = 0; i < kSize; ++i) windowed_[i] = input[i] * window_[i];
    fftwf_execute(plan_);
    for (std::size_t k = 0; k < kBins; ++k) {
        // Squares of floats are exact in double: as accurate as hypotf, without a library
        // call per bin.
        const double r = bins_[2 * k];
        const double i = bins_[2 * k + 1];
        out[k] = static_cast<float>(std::sqrt(r * r + i * i)) * kScale;
    }
}

}  // namespace engine
