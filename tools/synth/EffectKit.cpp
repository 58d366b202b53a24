// SPDX-License-Identifier: GPL-3.0-or-later
#include "EffectKit.h"

#include "Reverb.h"

namespace synth {

// Renders short mono sounds sample by sample, each an oscillator or filtered noise under an
// envelope, and then darkens them or places them in stereo. Each call makes its own oscillators
// and filters, so no phase or filter memory passes between calls; only the noise draws advance the
// caller's generator.
Mono tone(Oscillator::Shape shape, float fromHz, float toHz, float seconds, float attack,
          float decay) {
    Mono out(samplesFor(seconds));
    Oscillator osc(shape);
    // Equal steps of `u` multiply the pitch by equal factors: 880 to 220 Hz gives 0.25 and passes
    // 440 Hz halfway. Both frequencies must be above zero.
    const float ratio = toHz / fromHz;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(out.size());
        const float t = static_cast<float>(i) / kRate;
        out[i] = osc.next(fromHz * std::pow(ratio, u)) * hitEnvelope(t, attack, decay);
    }
    fadeEdges(out, 0.0f, std::min(0.01f, seconds * 0.2f));
    return out;
}

Mono noise(Random& rng, Filter::Mode mode, float fromHz, float toHz, float seconds, float attack,
           float decay, float q) {
    Mono out(samplesFor(seconds));
    Filter f(mode, fromHz, q);
    const float ratio = toHz / fromHz;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(out.size());
        const float t = static_cast<float>(i) / kRate;
        out[i] =
            f.process(rng.bipolar(), fromHz * std::pow(ratio, u)) * hitEnvelope(t, attack, decay);
    }
    // The envelope may still be audible at the cut, so the last 10 ms fade out, or the last fifth
    // of a clip under 50 ms.
    fadeEdges(out, 0.0f, std::min(0.01f, seconds * 0.2f));
    return out;
}

Mono held(Oscillator::Shape shape, float hz, float seconds, float release, float vibrato) {
    Mono out(samplesFor(seconds + release));
    Oscillator osc(shape);
    Oscillator lfo(Oscillator::Shape::Sine);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = hz * std::pow(2.0f, vibrato * lfo.next(5.5f) / 12.0f);
        out[i] = osc.next(f) * gateEnvelope(t, 0.004f, seconds, release);
    }
    return out;
}

void lowPass(Mono& x, float hz, float q) {
    Filter f(Filter::Mode::Low, hz, q);
    for (float& v : x) v = f.process(v);
}

Stereo place(const Mono& dry, float wet, float roomSize, float tailSeconds) {
    Mono padded = dry;
    // The reverb returns exactly as many frames as it receives, so silence is appended first to
    // give the tail room to ring.
    padded.resize(dry.size() + samplesFor(tailSeconds), 0.0f);
    Stereo out(padded.size());
    mixInto(out, 0, padded, 1.0f);
    if (wet > 0.0f) {
        const Stereo room = Reverb(roomSize, 0.4f).process(out);
        mixInto(out, 0, room, wet);
    }
    return out;
}

}  // namespace synth
