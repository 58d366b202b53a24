// SPDX-License-Identifier: GPL-3.0-or-later
#include "Drums.h"

#include <algorithm>

#include "Filter.h"
#include "Oscillator.h"

namespace synth {

// A sine whose pitch drops quickly, plus a short noise click, both pushed through tanh. The noise
// comes from the caller's generator, so the order in which drums are made changes how the later
// ones sound.
Mono kick(const KickParams& p, Random& rng) {
    Mono out(samplesFor(p.decay * 4.0f + 0.05f));
    float phase = 0.0f;
    Filter clickFilter(Filter::Mode::High, 2500.0f, 0.7f);
    // Scales the output so that a body peak of 1 without click still comes out as 1. The drive
    // must not be zero, as it would make this divisor zero.
    const float norm = std::tanh(p.drive);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // With startHz 150 and endHz 50, the pitch is about 87 Hz once `sweep` seconds have
        // passed.
        const float hz = p.endHz + (p.startHz - p.endHz) * std::exp(-t / p.sweep);
        // Phase is summed in cycles because the pitch keeps changing; multiplying the current
        // pitch by the time would give the wrong sweep.
        phase += hz / kRate;
        const float body = std::sin(2.0f * kPi * phase) * hitEnvelope(t, 0.0008f, p.decay);
        const float click = clickFilter.process(rng.bipolar()) * hitEnvelope(t, 0.0003f, 0.018f);
        out[i] = std::tanh(p.drive * (body + p.click * click)) / norm;
    }
    fadeEdges(out, 0.0f, 0.02f);
    return out;
}

Mono snare(const SnareParams& p, Random& rng) {
    Mono out(samplesFor(p.decay * 4.0f + 0.05f));
    Oscillator body(Oscillator::Shape::Sine);
    Filter band(Filter::Mode::Band, p.noiseHz, 0.8f);
    Filter high(Filter::Mode::High, 900.0f, 0.7f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The body starts 35% sharp and settles with a 12 ms constant: 200 Hz begins at 270 Hz.
        const float hz = p.bodyHz * (1.0f + 0.35f * std::exp(-t / 0.012f));
        const float tone = body.next(hz) * hitEnvelope(t, 0.0005f, 0.045f);
        // One draw feeds both filters, so they shape the same noise.
        const float n = rng.bipolar();
        const float noise =
            (band.process(n) * 1.6f + high.process(n) * 0.6f) * hitEnvelope(t, 0.0005f, p.decay);
        // `tone` crossfades from noise alone at 0 to body alone at 1, ahead of the soft clipping.
        out[i] = std::tanh(1.4f * (p.tone * tone + (1.0f - p.tone) * noise));
    }
    fadeEdges(out, 0.0f, 0.03f);
    return out;
}

Mono clap(Random& rng) {
    Mono out(samplesFor(0.35));
    Filter band(Filter::Mode::Band, 1300.0f, 1.2f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        float env = 0.0f;
        // Three bursts 9 ms apart, then a longer tail from 27 ms. Taking the largest envelope
        // instead of the sum keeps overlaps from growing louder.
        for (int b = 0; b < 3; ++b)
            env = std::max(env, hitEnvelope(t - 0.009f * b, 0.0004f, 0.006f));
        env = std::max(env, 0.7f * hitEnvelope(t - 0.027f, 0.001f, 0.09f));
        out[i] = band.process(rng.bipolar()) * env * 2.0f;
    }
    fadeEdges(out, 0.0f, 0.03f);
    return out;
}

Mono hat(float decay, Random& rng) {
    static constexpr float kPartials[] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    Mono out(samplesFor(decay * 5.0f + 0.01f));
    std::vector<Oscillator> osc;
    // Random starting phases keep the six squares from lining up at the attack. These draws come
    // before the noise draws, so moving them changes the sound.
    for (int k = 0; k < 6; ++k) osc.emplace_back(Oscillator::Shape::Square, rng.uniform());
    Filter band(Filter::Mode::Band, 9500.0f, 0.9f);
    Filter high(Filter::Mode::High, 7000.0f, 0.7f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        float metal = 0.0f;
        // The partials, scaled to about 370 to 1440 Hz, are not multiples of one pitch, which
        // makes the mix metallic. The filters below keep mainly their upper harmonics.
        for (int k = 0; k < 6; ++k) metal += osc[k].next(kPartials[k] * 1.8f);
        const float x = metal * 0.12f + rng.bipolar() * 0.6f;
        out[i] = high.process(band.process(x)) * 2.5f * hitEnvelope(t, 0.0005f, decay);
    }
    fadeEdges(out, 0.0f, 0.01f);
    return out;
}

Mono crash(Random& rng) {
    Mono out(samplesFor(2.5));
    Filter high(Filter::Mode::High, 4500.0f, 0.6f);
    Filter low(Filter::Mode::Low, 12000.0f, 0.6f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] = low.process(high.process(rng.bipolar())) * hitEnvelope(t, 0.002f, 0.6f);
    }
    // The long fade brings the end of the fixed 2.5 s down to silence without an audible cut.
    fadeEdges(out, 0.0f, 0.3f);
    return out;
}

Mono riser(float seconds, Random& rng) {
    Mono out(samplesFor(seconds));
    Filter band(Filter::Mode::Band, 400.0f, 2.0f);
    const auto n = static_cast<float>(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float u = static_cast<float>(i) / n;
        // Rises by equal ratios in equal times: 300 Hz at the start, about 1640 Hz halfway, close
        // to 9000 Hz at the end. This replaces the filter's initial 400 Hz from the first sample.
        const float hz = 300.0f * std::pow(30.0f, u);
        out[i] = band.process(rng.bipolar(), hz) * (0.1f + 0.9f * u * u) * 2.0f;
    }
    // The fade out is only 10 ms, so the riser stops near its loudest point.
    fadeEdges(out, 0.05f, 0.01f);
    return out;
}

}  // namespace synth
