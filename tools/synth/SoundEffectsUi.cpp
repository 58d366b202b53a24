// SPDX-License-Identifier: GPL-3.0-or-later
#include "EffectKit.h"
#include "SoundEffects.h"
#include "Voices.h"

namespace synth {
namespace {

using Shape = Oscillator::Shape;

// Three layers start together at sample zero: a square body, a quieter sine above it and a burst
// of high noise.
Stereo buttonClick(Random& rng) {
    Mono out = tone(Shape::Square, 1500.0f, 1150.0f, 0.08f, 0.001f, 0.025f);
    lowPass(out, 5000.0f);
    // The sine and the noise go in after the low-pass, so the 5000 Hz cut dulls only the square
    // and the attack keeps its brightness.
    mixInto(out, 0, tone(Shape::Sine, 2900.0f, 2600.0f, 0.03f, 0.0005f, 0.006f), 0.5f);
    mixInto(out, 0, noise(rng, Filter::Mode::High, 4000.0f, 4000.0f, 0.02f, 0.0003f, 0.003f), 0.3f);
    return place(out, 0.08f, 0.3f, 0.1f);
}

// Two low buzzes, the second deeper. Each square is doubled by a saw a little sharp of it, so the
// pair beats: 196 against 198 Hz gives 2 beats a second, 147 against 148.5 gives 1.5.
Stereo error(Random&) {
    Mono out(samplesFor(0.42));
    Mono a = held(Shape::Square, 196.0f, 0.11f, 0.02f);
    Mono b = held(Shape::Square, 147.0f, 0.17f, 0.04f);
    mixInto(a, 0, held(Shape::Saw, 198.0f, 0.11f, 0.02f), 0.5f);
    mixInto(b, 0, held(Shape::Saw, 148.5f, 0.17f, 0.04f), 0.5f);
    mixInto(out, 0, a);
    mixInto(out, samplesFor(0.16), b);
    // Filtering the sum, not each buzz, gives both the same muffled colour with a single call.
    lowPass(out, 1600.0f, 1.2f);
    return place(out, 0.1f, 0.4f, 0.15f);
}

// A short note, then a second one a fourth higher (987.8 to 1318.5 Hz).
Stereo storeOpen(Random&) {
    Mono out(samplesFor(0.8));
    mixInto(out, 0, held(Shape::Square, 987.8f, 0.07f, 0.01f), 0.35f);
    Mono ring = held(Shape::Square, 1318.5f, 0.05f, 0.45f);
    lowPass(ring, 6000.0f);
    // The ring and both bells share the 0.075 s start so that they fuse into one struck note. One
    // bell doubles the ring's pitch and the other sits an octave above it, at 2637 Hz.
    mixInto(out, samplesFor(0.075), ring, 0.35f);
    mixInto(out, samplesFor(0.075), bell(2637.0f, 0.6f, 3.5f, 0.25f), 0.35f);
    mixInto(out, samplesFor(0.075), bell(1318.5f, 0.7f, 2.0f, 0.35f), 0.4f);
    return place(out, 0.25f, 0.6f, 0.4f);
}

// Two soft notes; down for pause, up for resume.
Stereo twoNotes(float first, float second) {
    Mono out(samplesFor(0.45));
    for (int k = 0; k < 2; ++k) {
        const float hz = k == 0 ? first : second;
        Mono n = pluck(hz, 0.1f, 0.25f);
        mixInto(n, 0, bell(hz, 0.3f, 1.0f, 0.12f), 0.5f);
        // The second note starts 0.11 s after the first, whichever direction the caller asked for.
        mixInto(out, samplesFor(0.11 * k), n, 0.6f);
    }
    return place(out, 0.25f, 0.5f, 0.3f);
}

Stereo pause(Random&) {
    return twoNotes(659.3f, 440.0f);
}
Stereo resume(Random&) {
    return twoNotes(440.0f, 659.3f);
}

Stereo carView(Random& rng) {
    Mono out = noise(rng, Filter::Mode::Band, 700.0f, 3500.0f, 0.38f, 0.12f, 0.1f, 1.5f);
    // The saturation comes before the sine is mixed in, so it roughens the noise and leaves the
    // sine undistorted.
    for (float& v : out) v = std::tanh(3.0f * v);
    mixInto(out, 0, tone(Shape::Sine, 300.0f, 600.0f, 0.3f, 0.08f, 0.08f), 0.25f);
    // The buffer is 0.2 s longer than the sound; the loop below writes only the first out.size()
    // frames.
    Stereo st(out.size() + samplesFor(0.2));
    // A swipe moves across the screen: pan from left to right.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(out.size());
        // Equal-power pan: the squares of the two gains always add up to 1.44, so loudness holds
        // steady on the way across. At the start left is 1.2 and right 0; halfway both are about
        // 0.85.
        st.l[i] = out[i] * std::cos(u * kPi * 0.5f) * 1.2f;
        st.r[i] = out[i] * std::sin(u * kPi * 0.5f) * 1.2f;
    }
    return st;
}

Stereo paperFlip(Random& rng) {
    Mono out(samplesFor(0.28));
    Filter hp(Filter::Mode::High, 1200.0f, 0.7f);
    Filter lp(Filter::Mode::Low, 7000.0f, 0.7f);
    float flutter = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Paper rattles in short random bursts as the page bends.
        if (i % 240 == 0) flutter = 0.3f + 0.7f * rng.uniform();
        // The flutter value was set at i = 0 and is held for 240 samples at a time, so it steps
        // the smooth envelope instead of blurring it.
        const float env = gateEnvelope(t, 0.03f, 0.12f, 0.12f) * flutter;
        // The envelope is applied inside tanh, so loud bursts are squashed harder than quiet ones
        // and no sample leaves the range -1 to 1.
        out[i] = std::tanh(2.0f * lp.process(hp.process(rng.bipolar())) * env);
    }
    fadeEdges(out, 0.002f, 0.01f);
    return place(out, 0.1f, 0.3f, 0.1f);
}

// Rising bells for confirmations.
Stereo chime(const std::vector<float>& notes, float gap) {
    // Leaves one gap plus 0.6 s after the last note begins. Three notes 0.08 s apart give 0.84 s,
    // with the last starting at 0.16 s. An empty list gives 0.6 s with nothing mixed in.
    Mono out(samplesFor(gap * static_cast<float>(notes.size()) + 0.6f));
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const std::size_t at = samplesFor(gap * static_cast<float>(k));
        mixInto(out, at, bell(notes[k], 0.6f, 2.0f, 0.22f), 0.5f);
        mixInto(out, at, pluck(notes[k], 0.05f, 0.5f), 0.3f);
    }
    return place(out, 0.3f, 0.6f, 0.4f);
}

Stereo pathSelected(Random&) {
    return chime({784.0f, 1174.7f}, 0.09f);
}
Stereo tutorialStep(Random&) {
    return chime({1046.5f, 1318.5f, 1568.0f}, 0.08f);
}

Stereo winSound(Random& rng) {
    // Up the major arpeggio, then a held chord with a sparkle on top.
    static constexpr float kNotes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
    // The arpeggio notes start at 0, 0.1, 0.2 and 0.3 s, and the chord and lead at 0.4 s, so the
    // chord lands as the fifth step of the same pulse.
    Mono out(samplesFor(2.2));
    for (int k = 0; k < 4; ++k) {
        mixInto(out, samplesFor(0.1 * k), pluck(kNotes[k], 0.09f, 0.6f), 0.35f);
        mixInto(out, samplesFor(0.1 * k), bell(kNotes[k] * 2.0f, 0.4f, 3.0f, 0.12f), 0.12f);
    }
    // The chord and the lead are mixed in after this call, so its settings shape the arpeggio
    // alone.
    Stereo st = place(out, 0.3f, 0.75f, 0.8f);
    // The same four notes as the arpeggio, an octave lower.
    for (float hz : {261.6f, 329.6f, 392.0f, 523.3f}) {
        Stereo chord = padNote(hz, 0.9f, rng);
        mixInto(st, samplesFor(0.4), chord, 0.22f);
    }
    Mono lead = leadNote(1046.5f, 1046.5f, 0.9f, rng);
    mixInto(st, samplesFor(0.4), lead, 0.18f, 0.0f);
    return st;
}

}  // namespace

// The entries hold functions, not finished audio. All of them share the signature Stereo(Random&),
// which is why sounds without randomness still take an unnamed generator.
std::vector<EffectRecipe> interfaceEffects() {
    return {
        {"Button Click", -14.0f, buttonClick},
        {"Error", -12.0f, error},
        {"Store Open", -12.0f, storeOpen},
        {"Pause", -13.0f, pause},
        {"Resume", -13.0f, resume},
        {"Car View", -13.0f, carView},
        {"Paper Flip(v-0.8)", -14.0f, paperFlip},
        {"Path Selected", -13.0f, pathSelected},
        {"Tutorial Step Complete", -12.0f, tutorialStep},
        {"WinSound", -12.0f, winSound},
    };
}

}  // namespace synth
