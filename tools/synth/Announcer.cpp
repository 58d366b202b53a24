// SPDX-License-Identifier: GPL-3.0-or-later
#include "Announcer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "Filter.h"
#include "Oscillator.h"
#include "Random.h"
#include "Reverb.h"
#include "WavFile.h"

namespace synth {
namespace {

// Lower and a little slower than the raw voice: the big-announcer register.
constexpr float kPitchFactor = 0.86f;

// Wraps a string in single quotes for the shell, where only a single quote ends the text. Each one
// inside closes the quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Cuts leading and trailing near-silence so the clip starts on the word.
Mono trimmed(const Mono& x) {
    // The threshold is 2% of the clip's own peak, so quiet and loud recordings are cut alike. For
    // an all-zero clip it is 0, nothing lies below it, and the clip keeps its length.
    const float floor = peakOf(x) * 0.02f;
    std::size_t a = 0;
    std::size_t b = x.size();
    while (a < b && std::fabs(x[a]) < floor) ++a;
    while (b > a && std::fabs(x[b - 1]) < floor) --b;
    // Gives back 10 ms on each side, held within the clip, so soft consonants at the edges
    // survive.
    const std::size_t pad = samplesFor(0.01);
    a = a > pad ? a - pad : 0;
    b = std::min(x.size(), b + pad);
    return Mono(x.begin() + static_cast<std::ptrdiff_t>(a),
                x.begin() + static_cast<std::ptrdiff_t>(b));
}

// Cubic (Catmull-Rom) resampling from `rate` to ours, slowed by `factor`.
Mono resampled(const Mono& x, int rate, float factor) {
    // The cubic needs four neighbouring samples; anything shorter comes back as it is.
    if (x.size() < 4 || rate <= 0) return x;
    // Input samples advanced per output sample. A factor below 1 reads more slowly, which
    // lengthens the clip and lowers its pitch together: at equal rates 0.86 turns 1003 samples
    // into 1000 / 0.86, or 1162.
    const double stepIn = static_cast<double>(rate) * factor / kRate;
    Mono out(static_cast<std::size_t>(static_cast<double>(x.size() - 3) / stepIn));
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Starting at 1 keeps x[k - 1] inside the input. The output length keeps the position
        // under size - 2, so x[k + 2] is inside as well; changing either one breaks the bounds.
        const double pos = static_cast<double>(i) * stepIn + 1.0;
        const auto k = static_cast<std::size_t>(pos);
        const auto t = static_cast<float>(pos - static_cast<double>(k));
        const float p0 = x[k - 1], p1 = x[k], p2 = x[k + 1], p3 = x[k + 2];
        out[i] =
            p1 +
            0.5f * t *
                (p2 - p0 +
                 t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + t * (3.0f * (p1 - p2) + p3 - p0)));
    }
    return out;
}

// The fallback voice: a sawtooth glottis through three moving formant filters plus hiss.
Mono formantVoice(const std::vector<Announcer::Phone>& phones, float pitchHz) {
    // The phones must not be empty, since the first one sets the starting state. The extra 0.05 s
    // stays silent after the last phone and takes in the closing fade.
    float total = 0.0f;
    for (const auto& p : phones) total += p.seconds;
    Mono out(samplesFor(total + 0.05f));
    Oscillator glottis(Oscillator::Shape::Saw);
    Filter f1(Filter::Mode::Band, 500.0f, 5.0f);
    Filter f2(Filter::Mode::Band, 1500.0f, 10.0f);
    Filter f3(Filter::Mode::Band, 2500.0f, 14.0f);
    Filter hiss(Filter::Mode::Band, 4000.0f, 1.5f);
    Random rng(77);
    // Formants move smoothly between phones (about 25 ms) as a real mouth does.
    const float glide = 1.0f - std::exp(-1.0f / (0.025f * kRate));
    // Starting on the first phone's values means the word does not open with a glide.
    Announcer::Phone cur = phones.front();
    std::size_t at = 0;
    for (std::size_t k = 0; k < phones.size(); ++k) {
        const auto& p = phones[k];
        const std::size_t n = samplesFor(p.seconds);
        for (std::size_t i = 0; i < n && at < out.size(); ++i, ++at) {
            const float u = static_cast<float>(at) / static_cast<float>(out.size());
            cur.f1 += (p.f1 - cur.f1) * glide;
            cur.f2 += (p.f2 - cur.f2) * glide;
            cur.f3 += (p.f3 - cur.f3) * glide;
            cur.voiced += (p.voiced - cur.voiced) * glide;
            cur.noise += (p.noise - cur.noise) * glide;
            // The pitch falls across the word, like a stressed call.
            const float src = glottis.next(pitchHz * (1.25f - 0.4f * u)) * cur.voiced;
            const float v = f1.process(src, cur.f1) + 0.6f * f2.process(src, cur.f2) +
                            0.35f * f3.process(src, cur.f3);
            // The hiss frequency is taken straight from the phone and jumps at its start, while
            // the noise level glides.
            out[at] = v + cur.noise * hiss.process(rng.bipolar(), p.noiseHz);
        }
    }
    fadeEdges(out, 0.01f, 0.04f);
    return out;
}

}  // namespace

Announcer::Announcer(std::optional<std::filesystem::path> espeak, std::filesystem::path workDir)
    : espeak(std::move(espeak)), workDir(std::move(workDir)) {}

// Runs the speech engine through the shell and reads back the file it wrote. No engine, a failing
// command, an unreadable file or less than a tenth of a second of sound all give nullopt, which
// sends say() to the formant voice.
std::optional<Mono> Announcer::speak(const std::string& text) {
    if (!espeak) return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(workDir, ec);
    const std::filesystem::path out = workDir / "announcer.wav";
    // A file left by an earlier run must go first, or it could be taken for this clip if the
    // engine exits cleanly without writing one.
    std::filesystem::remove(out, ec);
    const std::string cmd = quoted(espeak->string()) + " -v en-us -s 135 -p 28 -a 180 -w " +
                            quoted(out.string()) + " " + quoted(text) + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    auto wav = readWav(out);
    std::filesystem::remove(out, ec);
    if (!wav || wav->samples.size() < static_cast<std::size_t>(wav->rate) / 10) return std::nullopt;
    // Trimming comes before resampling, so its 10 ms padding is stretched along with the word.
    return resampled(trimmed(wav->samples), wav->rate, kPitchFactor);
}

Stereo Announcer::say(const std::string& text, const std::vector<Phone>& fallback) {
    auto voice = speak(text);
    if (!voice) {
        // Stays set for the life of the object, even if later clips are spoken by the engine.
        fellBack = true;
        voice = formantVoice(fallback, 105.0f);
    }
    return process(*voice);
}

Stereo Announcer::process(const Mono& voice) const {
    // Chest (low band), presence (3 kHz) and a little drive: radio-announcer colour.
    Mono dry(voice.size());
    Filter high(Filter::Mode::High, 80.0f, 0.7f);
    Filter chest(Filter::Mode::Low, 260.0f, 0.7f);
    Filter presence(Filter::Mode::Band, 3000.0f, 1.0f);
    Filter air(Filter::Mode::Low, 9000.0f, 0.7f);
    // Levelling the voice before the tanh gives quiet and loud clips the same amount of drive. The
    // lower limit keeps a silent clip from dividing by zero.
    const float norm = 1.0f / std::max(peakOf(voice), 1e-4f);
    for (std::size_t i = 0; i < voice.size(); ++i) {
        const float x = high.process(voice[i] * norm);
        const float shaped = x + 0.6f * chest.process(x) + 0.5f * presence.process(x);
        // The low-pass follows the tanh to soften the high harmonics that the distortion adds.
        dry[i] = air.process(std::tanh(1.8f * shaped));
    }
    fadeEdges(dry, 0.004f, 0.02f);

    // Doubled with slightly different delays per side for width, then a slap and a hall.
    const std::size_t tail = samplesFor(1.2);
    Stereo out(dry.size() + tail);
    mixInto(out, 0, dry, 0.8f);
    mixInto(out.l, samplesFor(0.011), dry, 0.3f);
    mixInto(out.r, samplesFor(0.017), dry, 0.3f);
    mixInto(out.l, samplesFor(0.095), dry, 0.16f);
    mixInto(out.r, samplesFor(0.120), dry, 0.16f);
    // The hall is fed the whole mix, doubles and slap included, and is computed in full before it
    // is added back.
    const Stereo hall = Reverb(0.8f, 0.35f).process(out);
    mixInto(out, 0, hall, 0.35f);
    return out;
}

}  // namespace synth
