// SPDX-License-Identifier: GPL-3.0-or-later
#include "Drums.h"
#include "EffectKit.h"
#include "SoundEffects.h"
#include "Voices.h"

namespace synth {
namespace {

using Shape = Oscillator::Shape;

Stereo eventBegin(Random& rng) {
    // A warning siren that climbs, then a stab: something is about to happen.
    Mono out(samplesFor(1.2));
    Oscillator saw(Shape::Saw);
    Oscillator wobble(Shape::Sine);
    Filter lp(Filter::Mode::Low, 800.0f, 2.0f);
    const std::size_t n = samplesFor(0.8);
    for (std::size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        const float hz = 220.0f * std::pow(4.0f, u) * (1.0f + 0.03f * wobble.next(9.0f));
        out[i] = lp.process(saw.next(hz), 600.0f + 4000.0f * u) * (0.2f + 0.8f * u) * 0.6f;
    }
    fadeEdges(out, 0.02f, 0.0f);
    mixInto(out, n, tone(Shape::Saw, 880.0f, 870.0f, 0.4f, 0.002f, 0.12f), 0.5f);
    mixInto(out, n, tone(Shape::Sine, 110.0f, 55.0f, 0.35f, 0.002f, 0.12f), 0.7f);
    mixInto(out, 0, riser(0.8f, rng), 0.3f);
    lowPass(out, 9000.0f);
    return place(out, 0.3f, 0.7f, 0.5f);
}

Stereo powerupPickup(Random& rng) {
    static constexpr float kNotes[] = {523.3f, 659.3f, 784.0f, 1046.5f, 1318.5f, 1568.0f};
    Mono out(samplesFor(0.6));
    for (int k = 0; k < 6; ++k) {
        const std::size_t at = samplesFor(0.04 * k);
        mixInto(out, at, tone(Shape::Square, kNotes[k], kNotes[k], 0.12f, 0.002f, 0.05f), 0.25f);
        mixInto(out, at, bell(kNotes[k] * 2.0f, 0.3f, 3.0f, 0.08f), 0.15f);
    }
    mixInto(out, 0, noise(rng, Filter::Mode::High, 6000.0f, 9000.0f, 0.4f, 0.05f, 0.12f), 0.1f);
    lowPass(out, 9000.0f);
    return place(out, 0.3f, 0.6f, 0.4f);
}

Stereo protectionActivate(Random& rng) {
    // A metallic shield ring over a falling shimmer.
    Mono out = bell(330.0f, 0.9f, 1.414f, 0.3f);
    mixInto(out, 0, bell(495.0f, 0.9f, 2.76f, 0.22f), 0.5f);
    mixInto(out, 0, tone(Shape::Saw, 1200.0f, 300.0f, 0.5f, 0.003f, 0.15f), 0.15f);
    mixInto(out, 0, noise(rng, Filter::Mode::Band, 5000.0f, 1500.0f, 0.5f, 0.002f, 0.12f, 3.0f),
            0.5f);
    lowPass(out, 8000.0f);
    return place(out, 0.35f, 0.7f, 0.5f);
}

Stereo explosion(Random& rng) {
    Mono out = noise(rng, Filter::Mode::Low, 7000.0f, 150.0f, 2.0f, 0.002f, 0.45f, 0.8f);
    mixInto(out, 0, tone(Shape::Sine, 90.0f, 28.0f, 0.9f, 0.002f, 0.3f), 0.9f);
    // Debris: a few late crackles.
    for (int k = 0; k < 8; ++k) {
        const float at = 0.1f + 0.9f * rng.uniform();
        const Mono c = noise(rng, Filter::Mode::Band, 2500.0f, 1500.0f, 0.05f, 0.001f, 0.01f);
        mixInto(out, samplesFor(at), c, 0.4f * (1.0f - at));
    }
    for (float& v : out) v = std::tanh(1.6f * v);
    fadeEdges(out, 0.0f, 0.3f);
    return place(out, 0.3f, 0.85f, 0.8f);
}

Stereo gemCollect(Random&) {
    // The run's most frequent sound (a gem every second or so): a soft two-note chime an
    // octave under the other pickups, its overtones rolled off so it never turns shrill.
    Mono out(samplesFor(0.4));
    mixInto(out, 0, bell(880.0f, 0.22f, 2.0f, 0.08f), 0.5f);
    mixInto(out, samplesFor(0.05), bell(1318.5f, 0.3f, 2.0f, 0.12f), 0.45f);
    mixInto(out, samplesFor(0.05), tone(Shape::Sine, 659.3f, 659.3f, 0.25f, 0.004f, 0.1f), 0.3f);
    lowPass(out, 3500.0f);
    return place(out, 0.2f, 0.5f, 0.3f);
}

Stereo combo(Random&) {
    Mono out = tone(Shape::Square, 600.0f, 1250.0f, 0.16f, 0.002f, 0.08f);
    lowPass(out, 4000.0f);
    mixInto(out, samplesFor(0.05), bell(1250.0f, 0.25f, 2.0f, 0.08f), 0.4f);
    return place(out, 0.2f, 0.5f, 0.3f);
}

Stereo strongCombo(Random& rng) {
    // A bright major stab that climbs, with a low boom under it.
    Mono out(samplesFor(0.9));
    for (float hz : {440.0f, 554.4f, 659.3f, 880.0f}) {
        Mono n = tone(Shape::Saw, hz * 0.94f, hz, 0.5f, 0.003f, 0.18f);
        mixInto(out, 0, n, 0.2f);
    }
    Filter lp(Filter::Mode::Low, 6000.0f, 1.5f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] = lp.process(out[i], 800.0f + 6000.0f * std::exp(-t / 0.12f));
    }
    KickParams boom;
    boom.startHz = 120.0f;
    boom.endHz = 40.0f;
    boom.decay = 0.2f;
    mixInto(out, 0, kick(boom, rng), 0.6f);
    mixInto(out, 0, bell(1760.0f, 0.5f, 3.0f, 0.12f), 0.15f);
    return place(out, 0.3f, 0.7f, 0.5f);
}

// A tape-speed sweep of a low saw chord and air: down for start, up for stop.
Stereo slowMotion(Random& rng, float fromHz, float toHz, float seconds) {
    Mono out(samplesFor(seconds));
    Oscillator a(Shape::Saw);
    Oscillator b(Shape::Saw, 0.5f);
    Filter lp(Filter::Mode::Low, 1000.0f, 1.0f);
    Filter air(Filter::Mode::Band, 1000.0f, 1.0f);
    const float ratio = toHz / fromHz;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(out.size());
        const float hz = fromHz * std::pow(ratio, u);
        const float x = a.next(hz) + b.next(hz * 1.5f);
        const float env = std::sin(kPi * std::min(1.0f, u * 1.15f));
        out[i] = (lp.process(x, hz * 6.0f) * 0.4f + air.process(rng.bipolar(), hz * 8.0f)) * env;
    }
    return place(out, 0.35f, 0.8f, 0.5f);
}

Stereo slowMotionStart(Random& rng) {
    return slowMotion(rng, 320.0f, 50.0f, 0.9f);
}
Stereo slowMotionStop(Random& rng) {
    return slowMotion(rng, 50.0f, 320.0f, 0.6f);
}

Stereo heartbeat(Random& rng) {
    Mono out(samplesFor(0.8));
    // Driven hard so its overtones carry on small speakers that cannot play the fundamental.
    KickParams thump;
    thump.startHz = 140.0f;
    thump.endHz = 58.0f;
    thump.sweep = 0.04f;
    thump.decay = 0.09f;
    thump.click = 0.05f;
    thump.drive = 3.0f;
    mixInto(out, 0, kick(thump, rng), 1.0f);
    mixInto(out, samplesFor(0.24), kick(thump, rng), 0.7f);
    lowPass(out, 900.0f);
    return place(out, 0.1f, 0.4f, 0.2f);
}

Stereo shoot(Random& rng) {
    Mono out = tone(Shape::Square, 1900.0f, 220.0f, 0.2f, 0.001f, 0.07f);
    mixInto(out, 0, tone(Shape::Saw, 2600.0f, 400.0f, 0.12f, 0.001f, 0.03f), 0.4f);
    mixInto(out, 0, noise(rng, Filter::Mode::High, 3000.0f, 3000.0f, 0.03f, 0.0005f, 0.006f), 0.4f);
    lowPass(out, 7000.0f);
    return place(out, 0.15f, 0.5f, 0.25f);
}

Stereo boost(Random& rng) {
    // Jet whoosh: a rising band of noise over a climbing saw, thrown from side to side.
    Mono out = noise(rng, Filter::Mode::Band, 300.0f, 4500.0f, 1.0f, 0.25f, 0.4f, 1.2f);
    Mono engine = tone(Shape::Saw, 80.0f, 330.0f, 1.0f, 0.2f, 0.35f);
    lowPass(engine, 1500.0f);
    mixInto(out, 0, engine, 0.5f);
    Stereo st(out.size() + samplesFor(0.3));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(out.size());
        const float pan = 0.5f + 0.4f * std::sin(2.0f * kPi * u);
        st.l[i] = out[i] * std::cos(pan * kPi * 0.5f) * 1.4f;
        st.r[i] = out[i] * std::sin(pan * kPi * 0.5f) * 1.4f;
    }
    return st;
}

Stereo destroy(Random& rng) {
    Mono out = noise(rng, Filter::Mode::Low, 5000.0f, 600.0f, 0.6f, 0.001f, 0.12f);
    mixInto(out, 0, tone(Shape::Square, 140.0f, 40.0f, 0.4f, 0.001f, 0.1f), 0.5f);
    // Sample-and-hold crush gives the metal its crunch.
    float held = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i % 6 == 0) held = std::round(out[i] * 12.0f) / 12.0f;
        out[i] = 0.6f * held + 0.4f * out[i];
    }
    for (float& v : out) v = std::tanh(2.0f * v);
    lowPass(out, 6000.0f);
    fadeEdges(out, 0.0f, 0.1f);
    return place(out, 0.25f, 0.6f, 0.4f);
}

// A car horn: two detuned squares, the interval of a real two-tone horn.
Mono horn(float low, float high, float seconds) {
    Mono out = held(Shape::Square, low, seconds, 0.03f, 0.05f);
    mixInto(out, 0, held(Shape::Square, high, seconds, 0.03f, 0.05f), 0.8f);
    mixInto(out, 0, held(Shape::Saw, low * 1.004f, seconds, 0.03f), 0.4f);
    lowPass(out, 2200.0f, 1.3f);
    return out;
}

Stereo carBeeb1(Random&) {
    return place(horn(392.0f, 494.0f, 0.26f), 0.15f, 0.4f, 0.2f);
}

Stereo carBeeb2(Random&) {
    Mono out(samplesFor(0.32));
    const Mono beep = horn(349.2f, 440.0f, 0.1f);
    mixInto(out, 0, beep);
    mixInto(out, samplesFor(0.17), beep);
    return place(out, 0.15f, 0.4f, 0.2f);
}

// The bed under the run: a low engine hum and a breath of wind, 4 s that loop without a
// seam. Every periodic part repeats a whole number of times in the loop; the wind is noise
// whose tail is crossfaded into its head. The loop starts where the bed crosses zero, so
// its first play does not click either.
Stereo engineBed(Random& rng) {
    const std::size_t n = samplesFor(4.0);
    const std::size_t fade = samplesFor(0.5);
    Mono wind(n + fade);
    Filter band(Filter::Mode::Band, 700.0f, 0.6f);
    Filter low(Filter::Mode::Low, 1800.0f);
    for (float& v : wind) v = low.process(band.process(rng.bipolar()));
    Mono bed(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // 50 Hz and 24 wobbles in 4 s: whole cycles.
        float hum = 0.0f;
        for (int k = 1; k <= 10; ++k)
            hum += std::sin(2.0f * kPi * 50.0f * k * t + 0.7f * k) / static_cast<float>(k * k);
        hum *= 0.85f + 0.15f * std::sin(2.0f * kPi * 6.0f * t);
        float w = wind[i];
        if (i < fade) {
            const float u = static_cast<float>(i) / static_cast<float>(fade);
            w = wind[n + i] * std::cos(0.5f * kPi * u) + wind[i] * std::sin(0.5f * kPi * u);
        }
        const float gust = 0.7f + 0.3f * std::sin(2.0f * kPi * 0.25f * t);
        bed[i] = 0.55f * hum + 2.2f * gust * w;
    }
    // The quietest zero crossing.
    std::size_t start = 0;
    float best = 1e9f;
    for (std::size_t i = 1; i < n; ++i) {
        const float a = bed[i - 1], b = bed[i];
        const float step = std::fabs(a) + std::fabs(b);
        if ((a <= 0.0f) != (b <= 0.0f) && step < best) {
            best = step;
            start = i;
        }
    }
    Stereo out(n);
    for (std::size_t i = 0; i < n; ++i) out.l[i] = out.r[i] = bed[(start + i) % n];
    return out;
}

}  // namespace

// Levels by measured loudness (EBU R 128, loudest 400 ms, before the volume suffix), set
// against the music, which the game plays near -18 LUFS: the rare big moments (explosion,
// strong combo, boosts) at -12, the regular feedback at -13, close calls at -14, and the
// gem chime, heard 30 to 50 times a run, at -15 (with its 0.8 volume, -17): present, never
// tiring. The build prints what each clip measures.
std::vector<EffectRecipe> runEffects() {
    return {
        {"EventBegin", -12.0f, eventBegin},
        {"Powerup Pickup", -13.0f, powerupPickup},
        {"Protection Activate", -13.0f, protectionActivate},
        {"Explosion(v-0.9)", -12.0f, explosion},
        {"GemCollect(v-0.8)", -15.0f, gemCollect},
        {"Combo", -13.0f, combo},
        {"StrongCombo", -12.0f, strongCombo},
        {"SlowMotion-Start", -13.0f, slowMotionStart},
        {"SlowMotion-Stop", -13.0f, slowMotionStop},
        {"Heartbeat Short(v-0.9)", -13.0f, heartbeat},
        {"Shoot", -13.0f, shoot},
        {"Boost", -12.0f, boost},
        {"Destroy", -13.0f, destroy},
        {"Car Beeb 1(v-0.7)", -14.0f, carBeeb1},
        {"Car Beeb 2(v-0.7)", -14.0f, carBeeb2},
        {"Engine Bed", -16.0f, engineBed},
    };
}

}  // namespace synth
