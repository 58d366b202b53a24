// SPDX-License-Identifier: GPL-3.0-or-later
#include "Voices.h"

#include <array>

#include "Filter.h"
#include "Oscillator.h"

namespace synth {

// Renders single notes as sample buffers, one oscillator step at a time, for pads, bass, plucks,
// leads and bells. The four held voices make the buffer longer than `seconds` so their release
// fits, while the bell ends exactly there. Oscillators and filters are local, so notes share no
// state except the caller's `rng`. Pads draw six start phases from it and leads three, so changing
// the number or order of draws alters whatever is rendered later from the same generator.
Stereo padNote(float hz, float seconds, Random& rng) {
    constexpr float kAttack = 0.35f;
    constexpr float kRelease = 0.7f;
    Stereo out(samplesFor(seconds + kRelease));
    static constexpr std::array<float, 3> kCents = {-11.0f, 0.0f, 9.0f};
    for (int side = 0; side < 2; ++side) {
        Mono& ch = side == 0 ? out.l : out.r;
        for (float cents : kCents) {
            // Mirrored detune per side gives the width; random phases avoid a shared attack.
            const float c = side == 0 ? cents : -cents * 0.8f;
            const float f = hz * std::pow(2.0f, c / 1200.0f);
            Oscillator osc(Oscillator::Shape::Saw, rng.uniform());
            for (std::size_t i = 0; i < ch.size(); ++i) ch[i] += osc.next(f) / 3.0f;
        }
        for (std::size_t i = 0; i < ch.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            float env = std::min(1.0f, t / kAttack);
            // A note shorter than the attack starts its release from the level reached so far,
            // because both ramps multiply. Squaring then bends them: halfway through the attack
            // `env` is 0.5 and the gain 0.25.
            if (t > seconds) env *= std::max(0.0f, 1.0f - (t - seconds) / kRelease);
            ch[i] *= env * env;
        }
    }
    return out;
}

Mono bassNote(float hz, float seconds, float brightness) {
    Mono out(samplesFor(seconds + 0.02f));
    Oscillator saw(Oscillator::Shape::Saw);
    Oscillator sub(Oscillator::Shape::Square);
    Filter lp(Filter::Mode::Low, 400.0f, 1.1f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The cutoff falls towards 150 Hz with a 70 ms time constant. At brightness 1 it starts at
        // 2250 Hz and is near 923 Hz after 70 ms.
        const float cutoff = 150.0f + (300.0f + 1800.0f * brightness) * std::exp(-t / 0.07f);
        const float x = 0.7f * saw.next(hz) + 0.45f * sub.next(hz * 0.5f);
        out[i] = lp.process(x, cutoff) * gateEnvelope(t, 0.003f, seconds, 0.02f);
    }
    return out;
}

Mono pluck(float hz, float seconds, float brightness) {
    Mono out(samplesFor(seconds + 0.25f));
    Oscillator sq(Oscillator::Shape::Square);
    Oscillator saw(Oscillator::Shape::Saw, 0.3f);
    Filter lp(Filter::Mode::Low, 2000.0f, 1.4f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float cutoff = 500.0f + (800.0f + 5000.0f * brightness) * std::exp(-t / 0.06f);
        // The 1.003 ratio puts the saw about 5 cents sharp, so the two waves drift slowly against
        // each other.
        const float x = 0.5f * sq.next(hz, 0.3f) + 0.5f * saw.next(hz * 1.003f);
        const float env = hitEnvelope(t, 0.002f, 0.16f) * gateEnvelope(t, 0.0f, seconds, 0.2f);
        out[i] = lp.process(x, cutoff) * env;
    }
    return out;
}

Mono leadNote(float hz, float fromHz, float seconds, Random& rng) {
    Mono out(samplesFor(seconds + 0.12f));
    Oscillator a(Oscillator::Shape::Saw, rng.uniform());
    Oscillator b(Oscillator::Shape::Saw, rng.uniform());
    Oscillator c(Oscillator::Shape::Square, rng.uniform());
    Oscillator vib(Oscillator::Shape::Sine);
    Filter lp(Filter::Mode::Low, 3200.0f, 0.9f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float glide = std::exp(-t / 0.025f);
        // Vibrato depth is zero for the first 0.2 s, then grows over a third of a second to 0.6 %,
        // about 10 cents. The vibrato oscillator is stepped from the first sample either way.
        const float vibrato =
            1.0f + 0.006f * std::min(1.0f, std::max(0.0f, t - 0.2f) * 3.0f) * vib.next(5.5f);
        // Gliding from 220 to 440 Hz, the pitch is near 359 Hz after 25 ms.
        const float f = (hz + (fromHz - hz) * glide) * vibrato;
        const float x =
            0.4f * a.next(f * 1.004f) + 0.4f * b.next(f * 0.996f) + 0.2f * c.next(f * 0.5f);
        const float cutoff = 1800.0f + 2600.0f * std::exp(-t / 0.25f);
        out[i] = lp.process(x, cutoff) * gateEnvelope(t, 0.008f, seconds, 0.11f);
    }
    return out;
}

Mono bell(float hz, float seconds, float ratio, float decay) {
    Mono out(samplesFor(seconds));
    float carrier = 0.0f;
    float modulator = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The modulation depth decays faster than the `decay` passed to the amplitude envelope, so
        // the strike is bright and the ring turns purer.
        const float index = 2.5f * std::exp(-t / (decay * 0.35f));
        modulator += hz * ratio / kRate;
        carrier += hz / kRate;
        // Phases count cycles, and keeping only the fraction stops long notes from losing float
        // precision.
        modulator -= std::floor(modulator);
        carrier -= std::floor(carrier);
        const float m = std::sin(2.0f * kPi * modulator) * index;
        out[i] = std::sin(2.0f * kPi * carrier + m) * hitEnvelope(t, 0.001f, decay);
    }
    fadeEdges(out, 0.0f, std::min(0.05f, seconds * 0.3f));
    return out;
}

}  // namespace synth
