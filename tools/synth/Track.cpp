// SPDX-License-Identifier: GPL-3.0-or-later
#include "Track.h"

#include <algorithm>
#include <array>

#include "Drums.h"
#include "Filter.h"
#include "Random.h"
#include "Reverb.h"
#include "Voices.h"

namespace synth {
namespace {

// The section bounds in arrangement(), the keys of padCutoff() and the roll test in renderDrums()
// are written for 64 bars, so they must change along with this number.
constexpr int kBars = 64;
// Seconds rendered past the loop for echoes, reverb and crash tails to die away in.
constexpr double kTailSeconds = 3.0;

enum class Section { Intro, Verse, Chorus, Breakdown, Outro };

// What plays in one bar.
struct Bar {
    // Sets the bass and arpeggio brightness and the lead level; which parts sound is decided by
    // the flags below, except for the long bass notes of the breakdown.
    Section section = Section::Intro;
    bool kick = false;
    bool snare = false;
    bool hats = false;
    bool busyHats = false;
    bool bass = false;
    // On by default; only the breakdown switches it off, for its first two bars.
    bool arp = true;
    bool lead = false;
    bool crash = false;
    bool riserEnds = false;  // a riser runs through this bar and the one before
    bool roll = false;       // snare roll into the next section
    // A value of 0 is what makes renderLead() start a new phrase.
    int leadBar = 0;         // bar index inside the lead's phrase
};

// The intro already grooves (a quiet intro would start every level nearly without music)
// and the outro keeps the drums going into the intro, so the loop has no seam.
std::vector<Bar> arrangement(int phraseBars) {
    std::vector<Bar> bars(kBars);
    for (int b = 0; b < kBars; ++b) {
        Bar& x = bars[b];
        if (b < 8) {
            x.section = Section::Intro;
            x.kick = x.hats = x.bass = true;
            // The snare holds back for four bars, so the intro still builds.
            x.snare = b >= 4;
        } else if (b < 24) {
            x.section = Section::Verse;
            x.kick = x.hats = x.bass = x.snare = true;
        } else if (b < 40 || (b >= 48 && b < 60)) {
            x.section = Section::Chorus;
            x.kick = x.hats = x.busyHats = x.bass = x.snare = x.lead = true;
            // Counts from the start of whichever chorus this is. With 8-bar phrases, bars 24, 32,
            // 48 and 56 get 0. phraseBars must not be zero.
            x.leadBar = (b - (b < 40 ? 24 : 48)) % phraseBars;
        } else if (b < 48) {
            x.section = Section::Breakdown;
            // The arpeggio rests in bars 40 and 41 and then returns; the lead plays through bar
            // 45, and the roll takes over in bars 46 and 47.
            x.arp = b >= 42;
            x.lead = b < 46;
            x.leadBar = (b - 40) % phraseBars;
            x.roll = b >= 46;
        } else {
            x.section = Section::Outro;
            x.kick = x.hats = x.bass = x.snare = true;
        }
    }
    // A crash opens every four bars of drums: the accent that swells the picture.
    for (int b = 0; b < kBars; b += 4) bars[b].crash = bars[b].kick;
    // Each of these is the last bar before a change: into the first chorus, into the second, and
    // from the end of the loop back to the intro.
    for (int b : {23, 47, 63}) bars[b].riserEnds = true;
    return bars;
}

// Pad low-pass cutoff (Hz) across the track, by bar position.
float padCutoff(float bar, float brightness) {
    static constexpr std::array<std::array<float, 2>, 9> kKeys = {{
        {0, 2000},
        {8, 2400},
        {24, 3800},
        {40, 2000},
        {46, 4200},
        {48, 3800},
        {60, 3400},
        {63, 2200},
        {64, 2000},
    }};
    // Finds the first key at or after this bar and blends from the one before it. Bar 16 lies
    // halfway between keys 8 and 24, so 2400 and 3800 give 3100 Hz before the brightness factor.
    for (std::size_t k = 1; k < kKeys.size(); ++k) {
        if (bar <= kKeys[k][0]) {
            const float u = (bar - kKeys[k - 1][0]) / (kKeys[k][0] - kKeys[k - 1][0]);
            return brightness * (kKeys[k - 1][1] + u * (kKeys[k][1] - kKeys[k - 1][1]));
        }
    }
    // Reached only past bar 64, in the rendered tail. The last key equals the first, so the tail
    // has the cutoff of the opening it is later folded onto.
    return brightness * kKeys.back()[1];
}

// Pitch classes of a chord above the key, root first.
std::array<int, 3> triad(const Chord& c) {
    // The values are not wrapped to an octave: a minor chord on 10 gives 10, 13 and 17. Code that
    // compares pitch classes has to take them modulo 12.
    return {c.root, c.root + (c.minor ? 3 : 4), c.root + 7};
}

// Puts pitch class `pc` (relative to `key`) into the octave nearest `centre`.
int nearest(int key, int pc, int centre) {
    // The result lies from centre - 6 up to centre + 5, so each pitch class has exactly one place.
    // Key 57, pc 3 and centre 87 go 60, 72, 84 and stop there.
    int n = key + pc;
    while (n < centre - 6) n += 12;
    while (n >= centre + 6) n -= 12;
    return n;
}

// Melody notes allowed over a chord: its tones and the scale tones that do not rub against them.
std::vector<int> melodyPitches(int key, const Chord& c, int lo, int hi) {
    static constexpr std::array<int, 7> kMinorScale = {0, 2, 3, 5, 7, 8, 10};
    const auto tones = triad(c);
    std::vector<int> out;
    for (int n = lo; n <= hi; ++n) {
        // The second modulo keeps the class non-negative for notes below the key: n = 55 with key
        // 57 gives -2, then 10.
        const int pc = ((n - key) % 12 + 12) % 12;
        bool ok = false;
        // Chord tones pass even when they lie outside the minor scale, such as the 11 in a major
        // chord on 7.
        for (int t : tones) ok = ok || pc == t % 12;
        if (!ok && std::find(kMinorScale.begin(), kMinorScale.end(), pc) != kMinorScale.end()) {
            ok = true;
            for (int t : tones) {
                // A distance of 1 or 11 is a semitone, the latter across the octave as between 0
                // and 11. Over a minor chord on 0, the scale tones 2 and 8 are dropped, leaving 0,
                // 3, 5, 7 and 10.
                const int d = std::abs(pc - t % 12);
                ok = ok && d != 1 && d != 11;
            }
        }
        if (ok) out.push_back(n);
    }
    return out;
}

bool isChordTone(int key, const Chord& c, int note) {
    const int pc = ((note - key) % 12 + 12) % 12;
    for (int t : triad(c)) {
        if (pc == t % 12) return true;
    }
    return false;
}

// Times are in sixteenths and pitch is a MIDI note number. composePhrase() also uses this type for
// its bare rhythm, where pitch stays 0 and step counts inside a two-bar motif.
struct Note {
    int step = 0;  // sixteenth inside the phrase
    int length = 1;
    int pitch = 0;
};

// One phrase of lead melody. Phrases with the same `seed` share all but their last two bars,
// which come from `variationSeed`: a call and its answer.
std::vector<Note> composePhrase(const TrackStyle& s, int phraseBars, std::uint64_t seed,
                                std::uint64_t variationSeed) {
    // An 'x' starts a note, a '-' lengthens the latest one, and other characters are rests.
    // "x--.x" gives a note of length 3 at step 0 and one of length 1 at step 4. A '-' before the
    // first 'x' is ignored.
    std::vector<Note> rhythm;
    for (int i = 0; i < static_cast<int>(s.leadRhythm.size()); ++i) {
        if (s.leadRhythm[i] == 'x') {
            rhythm.push_back({i, 1, 0});
        } else if (s.leadRhythm[i] == '-' && !rhythm.empty()) {
            ++rhythm.back().length;
        }
    }
    // A4 to D6, whatever the key: where a synth lead sings over the pads.
    constexpr int kLowest = 69;
    constexpr int kHighest = 86;
    constexpr int kCentre = 76;
    int prev = kCentre;
    std::vector<Note> phrase;
    Random rng(seed);
    Random variation(variationSeed);
    // The rhythm repeats every two bars while the pitches are chosen afresh, following the chords.
    for (int motif = 0; motif * 2 < phraseBars; ++motif) {
        // Only the last motif draws from the variation. In 8 bars that is motif 3, so the first
        // six bars match for equal seeds; a phrase of two bars or fewer is all variation.
        Random& r = motif * 2 + 2 >= phraseBars ? variation : rng;
        for (const Note& n : rhythm) {
            const int step = motif * 32 + n.step;
            const int bar = step / 16;
            const Chord& chord = s.progression[(bar / s.barsPerChord) % s.progression.size()];
            // Notes on a half-bar boundary, or a quarter or longer, stand out, so they are limited
            // to chord tones. Short notes in between may pass through scale tones.
            const bool strong = n.step % 8 == 0 || n.length >= 4;
            // One draw per note, whatever the chord, so phrases sharing a seed stay in step. The
            // target may fall outside the allowed range; the candidates below do not.
            const int target = prev + r.range(-7, 7);
            int best = prev;
            int bestCost = 1000;
            for (int p : melodyPitches(s.key, chord, kLowest, kHighest)) {
                if (strong && !isChordTone(s.key, chord, p)) continue;
                // Near the random target, not stuck on one note, drawn back to the centre.
                const int cost =
                    4 * std::abs(p - target) + (p == prev ? 12 : 0) + std::abs(p - kCentre);
                // Candidates come in rising order, so a tie goes to the lower note. With prev 76
                // and target 79, staying on 76 costs 12 + 12 + 0 = 24, while 79 costs only its
                // distance of 3 from the centre.
                if (cost < bestCost) {
                    bestCost = cost;
                    best = p;
                }
            }
            phrase.push_back({step, n.length, best});
            prev = best;
        }
    }
    return phrase;
}

// Wet signal of a ping-pong echo: left first, then right, each repeat quieter.
Stereo pingPong(const Stereo& in, float seconds, float feedback) {
    const std::size_t d = samplesFor(seconds);
    Stereo out(in.frames());
    // Starting at d keeps i - d from going below zero. An input no longer than the delay never
    // enters the loop, so it yields no echo.
    for (std::size_t i = d; i < in.frames(); ++i) {
        const float mono = 0.5f * (in.l[i - d] + in.r[i - d]);
        // Each side is fed by the other side's earlier output. With feedback 0.4, a click of
        // height 1 comes back as 1 on the left after d, 0.4 on the right after 2d and 0.16 on the
        // left after 3d.
        out.l[i] = mono + feedback * out.r[i - d];
        out.r[i] = feedback * out.l[i - d];
    }
    return out;
}

// Gain that dips under every kick and recovers: the pumping of a side-chained compressor.
Mono sideChain(std::size_t frames, const std::vector<std::size_t>& kicks, float depth) {
    Mono gain(frames, 1.0f);
    const std::size_t span = samplesFor(0.35);
    for (std::size_t k : kicks) {
        for (std::size_t i = 0; i < span && k + i < frames; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The dip deepens over 5 ms instead of jumping, which would click, then fades with a
            // 90 ms time constant. About 2 percent of it is left when the 0.35 s span ends.
            const float dip = t < 0.005f ? t / 0.005f : std::exp(-(t - 0.005f) / 0.09f);
            // Taking the minimum lets the deepest dip win where kicks overlap, so gain never falls
            // below 1 - depth, or 0.45 for a depth of 0.55.
            gain[k + i] = std::min(gain[k + i], 1.0f - depth * dip);
        }
    }
    return gain;
}

void applyGain(Stereo& x, const Mono& gain) {
    // The gain must hold at least as many values as the signal has frames; its length is not
    // checked.
    for (std::size_t i = 0; i < x.frames(); ++i) {
        x.l[i] *= gain[i];
        x.r[i] *= gain[i];
    }
}

// Renders each part into its own full-length stem, then balances them and closes the loop in
// mix(). Every part finds its place through at() and its harmony through chordAt(), which keeps
// them together without passing notes between them.
class Renderer {
public:
    explicit Renderer(const TrackStyle& s)
        : s(s),
          stepSeconds(15.0 / s.bpm),
          phraseBars(static_cast<int>(s.progression.size()) * s.barsPerChord),
          bars(arrangement(phraseBars)),
          loopFrames(samplesFor(stepSeconds * 16.0 * kBars)),
          frames(loopFrames + samplesFor(kTailSeconds)),
          drums(frames),
          snares(frames),
          bass(frames),
          pad(frames),
          arp(frames),
          lead(frames) {}

    // The drums must come before mix(), since they record the kick and snare positions it needs.
    // The stems are added to and never cleared, so one Renderer is good for one call.
    Stereo render() {
        renderDrums();
        renderBass();
        renderPad();
        renderArp();
        renderLead();
        return mix();
    }

private:
    std::size_t at(int bar, double step) const {
        // Each position is worked out from the start of the track, so rounding to samples never
        // builds up. A step of 16 or more simply runs into later bars, which the risers and the
        // lead rely on.
        return samplesFor((bar * 16.0 + step) * stepSeconds);
    }
    const Chord& chordAt(int bar) const {
        // The progression cycles from bar 0. composePhrase() uses the same formula counted from
        // the start of its phrase, so the two agree when a phrase starts on a multiple of
        // phraseBars, such as bar 24 with 8-bar phrases.
        return s.progression[(bar / s.barsPerChord) % s.progression.size()];
    }

    void renderDrums() {
        // Each part seeds its own generator with a different offset, so extra draws in one part
        // leave the others unchanged.
        Random rng(s.seed * 31 + 1);
        KickParams kp;
        // A hard beater click: it carries the kick on small speakers and in the beat band.
        kp.click = 1.1f;
        kp.endHz = s.kickHz;
        SnareParams sp;
        sp.noiseHz = s.gatedSnare ? 2200.0f : 3000.0f;
        sp.decay = s.gatedSnare ? 0.14f : 0.18f;
        const Mono crashHit = crash(rng);
        for (int b = 0; b < kBars; ++b) {
            const Bar& bar = bars[b];
            for (int st = 0; st < 16; ++st) {
                // Patterns shorter than a bar repeat: "x..." puts a kick on every beat. An empty
                // pattern would make this a modulo by zero.
                if (bar.kick && s.kicks[st % s.kicks.size()] == 'x') {
                    kicks.push_back(at(b, st));
                    mixInto(drums, kicks.back(), kick(kp, rng), 1.0f);
                }
                if (bar.snare && s.snares[st % s.snares.size()] == 'x') {
                    // The hit is rendered once and used twice, dry in the drums and again in the
                    // stem that feeds the snare reverb, so the room answers the very hit that is
                    // heard.
                    const Mono hit = snare(sp, rng);
                    mixInto(drums, at(b, st), hit, 0.62f);
                    mixInto(snares, at(b, st), hit, 0.5f);
                    snareHits.push_back(at(b, st));
                    if (bar.busyHats) mixInto(drums, at(b, st), clap(rng), 0.3f, 0.0f);
                }
            }
            if (bar.hats) {
                for (int st = 0; st < 16; ++st) {
                    const bool offbeat = st % 4 == 2;
                    // Within the bar this holds only for step 6, which gets the longer hat. Step
                    // 14 falls through to the short offbeat one.
                    if (bar.busyHats && st % 8 == 6 && st != 14) {
                        mixInto(drums, at(b, st), hat(0.12f, rng), 0.06f * s.hatLevel, -0.25f);
                    } else if (offbeat || (bar.busyHats && st % 2 == 1)) {
                        // The sixteenths between are quieter than the offbeats, and the random
                        // factor keeps repeated hats from sounding identical.
                        const float vel = (offbeat ? 0.08f : 0.045f) * s.hatLevel *
                                          (0.85f + 0.3f * rng.uniform());
                        mixInto(drums, at(b, st), hat(0.03f, rng), vel, 0.25f);
                    }
                }
            }
            if (bar.roll) {
                // Sixteenths in the second bar, eighths in the first, swelling into the drop.
                const bool second = b == 47 || !bars[b + 1].roll;
                for (int st = 0; st < 16; st += second ? 1 : 2) {
                    // Runs from 0 across both bars: the first covers 0 to 0.44 and the second 0.5
                    // to 0.97, so the level rises from 0.15 to about 0.54 without a step back at
                    // the barline.
                    const float u =
                        (static_cast<float>(st) / 16.0f + (second ? 1.0f : 0.0f)) / 2.0f;
                    mixInto(drums, at(b, st), snare(sp, rng), 0.15f + 0.4f * u);
                    snareHits.push_back(at(b, st));
                }
            }
            if (bar.crash) mixInto(drums, at(b, 0), crashHit, 1.2f, 0.1f);
            if (bar.riserEnds) {
                const float len = static_cast<float>(stepSeconds * 32.0);
                // The riser lasts two bars and ends on the next barline, so for bar 23 it starts
                // with bar 22. It needs at least one bar before it, or the unsigned subtraction
                // would wrap.
                mixInto(drums, at(b, 16) - samplesFor(len), riser(len, rng), 0.11f, 0.0f);
            }
        }
    }

    void renderBass() {
        // Which sixteenths of a beat sound, per pattern.
        std::array<bool, 4> hits = {true, false, true, false};
        // Rolling leaves the beat itself empty and fills the three sixteenths after it.
        if (s.bass == TrackStyle::Bass::Rolling) hits = {false, true, true, true};
        if (s.bass == TrackStyle::Bass::Gallop) hits = {true, false, true, true};
        const auto step = static_cast<float>(stepSeconds);
        for (int b = 0; b < kBars; ++b) {
            const int root = s.key + s.bassOctave + chordAt(b).root;
            if (bars[b].section == Section::Breakdown && !bars[b].roll) {
                // Long low notes keep the floor under the quiet passage.
                if (b % s.barsPerChord == 0 || s.barsPerChord == 1) {
                    const float len = step * 16.0f * static_cast<float>(s.barsPerChord) - 0.03f;
                    mixInto(bass, at(b, 0), bassNote(midiToHz(root), len, 0.1f), 0.45f, 0.0f);
                }
                continue;
            }
            // The two roll bars of the breakdown end up here and stay without bass, which clears
            // space before the chorus.
            if (!bars[b].bass) continue;
            for (int st = 0; st < 16; ++st) {
                if (!hits[st % 4]) continue;
                int note = root;
                if (s.bass == TrackStyle::Bass::Octaves && st % 4 == 2) note += 12;
                const float bright = bars[b].section == Section::Chorus ? 0.45f : 0.3f;
                // Octave notes come two steps apart, so 1.7 steps nearly joins them. The other
                // patterns can have notes on neighbouring steps, and 0.8 keeps those apart.
                const float len = (s.bass == TrackStyle::Bass::Octaves ? 1.7f : 0.8f) * step;
                mixInto(bass, at(b, st), bassNote(midiToHz(note), len, bright), 0.42f, 0.0f);
            }
        }
    }

    void renderPad() {
        Random rng(s.seed * 31 + 2);
        const auto barSeconds = static_cast<float>(stepSeconds * 16.0);
        // One pad per chord, not per bar. barsPerChord must be at least 1, or this loop would not
        // move on.
        for (int b = 0; b < kBars; b += s.barsPerChord) {
            const float len = barSeconds * static_cast<float>(s.barsPerChord);
            const Chord& c = chordAt(b);
            const auto tones = triad(c);
            // A low root plus the triad folded into key + 24 to key + 35. The fold inverts chords
            // where needed, so the upper notes stay in one register instead of leaping with the
            // root.
            std::vector<int> voicing = {nearest(s.key, c.root, s.key + 18)};
            for (int t : tones) voicing.push_back(nearest(s.key, t, s.key + 30));
            for (int n : voicing) mixInto(pad, at(b, 0), padNote(midiToHz(n), len, rng), 0.13f);
        }
        Filter fl(Filter::Mode::Low, 1000.0f, 0.8f);
        Filter fr(Filter::Mode::Low, 1000.0f, 0.8f);
        const auto perBar = static_cast<float>(samplesFor(barSeconds));
        for (std::size_t i = 0; i < frames; ++i) {
            // Dividing by the samples in a bar gives a fractional bar number, so the filter glides
            // through the track instead of stepping at barlines.
            const float cut = padCutoff(static_cast<float>(i) / perBar, s.padBrightness);
            pad.l[i] = fl.process(pad.l[i], cut);
            pad.r[i] = fr.process(pad.r[i], cut);
        }
    }

    void renderArp() {
        static constexpr std::array<std::array<int, 8>, 3> kPatterns = {{
            {0, 1, 2, 3, 0, 1, 2, 3},
            {0, 1, 2, 3, 4, 3, 2, 1},
            {0, 2, 1, 3, 2, 4, 3, 5},
        }};
        const auto& pattern = kPatterns[static_cast<std::size_t>(s.arpPattern) % kPatterns.size()];
        const auto step = static_cast<float>(stepSeconds);
        for (int b = 0; b < kBars; ++b) {
            if (!bars[b].arp) continue;
            const auto tones = triad(chordAt(b));
            const int base = nearest(s.key, tones[0], s.key + 27);
            // Root, third, fifth and the same three an octave up. The third is 3 or 4 semitones,
            // taken from the chord; the pattern tables index this array, so their entries must
            // stay within 0 to 5.
            const std::array<int, 6> notes = {
                base,      base + tones[1] - tones[0],      base + 7,
                base + 12, base + 12 + tones[1] - tones[0], base + 19};
            float bright = bars[b].section == Section::Chorus ? 0.55f : 0.4f;
            // Opens slowly through the intro, from 0.3 in bar 0 to 0.3875 in bar 7, and meets the
            // verse's 0.4 almost unnoticed.
            if (b < 8) bright = 0.3f + 0.0125f * static_cast<float>(b);
            for (int st = 0; st < 16; ++st) {
                const int n = notes[pattern[st % 8]];
                const float pan = st % 2 == 0 ? -0.35f : 0.35f;
                mixInto(arp, at(b, st), pluck(midiToHz(n), step * 0.7f, bright), 0.12f, pan);
            }
        }
    }

    void renderLead() {
        Random rng(s.seed * 31 + 3);
        // Both phrases share the seed ending in + 6 and differ only in the variation seed, so the
        // second opens like the first and ends differently.
        const auto a = composePhrase(s, phraseBars, s.seed * 31 + 6, s.seed * 31 + 4);
        const auto b2 = composePhrase(s, phraseBars, s.seed * 31 + 6, s.seed * 31 + 5);
        const auto step = static_cast<float>(stepSeconds);
        int phraseCount = 0;
        for (int b = 0; b < kBars; ++b) {
            if (!bars[b].lead || bars[b].leadBar != 0) continue;
            // The count runs on across sections. With 8-bar phrases, bars 24, 40 and 56 play the
            // first version, and bars 32 and 48 the second.
            const auto& phrase = phraseCount++ % 2 == 0 ? a : b2;
            const float gain = bars[b].section == Section::Breakdown ? 0.15f : 0.17f;
            // The first note gets its own pitch as the previous one, so nothing carries over from
            // an earlier phrase. front() requires a note, so leadRhythm must contain at least one
            // 'x'.
            int prev = phrase.front().pitch;
            for (const Note& n : phrase) {
                const int bar = b + n.step / 16;
                // Drops the rest of a phrase once the lead is off: one begun in bar 56 stops
                // before bar 60. Notes are in time order, so breaking out loses none that should
                // sound.
                if (bar >= kBars || !bars[bar].lead) break;
                const float len = step * static_cast<float>(n.length) * 0.92f;
                const Mono v = leadNote(midiToHz(n.pitch), midiToHz(prev), len, rng);
                mixInto(lead, at(b, n.step), v, gain, 0.0f);
                prev = n.pitch;
            }
        }
    }

    Stereo mix() {
        // The ducking comes before the echoes and reverb are made, so those are fed the pumped
        // signal too. The lead dips least, to keep the melody steady.
        applyGain(bass, sideChain(frames, kicks, 0.55f));
        applyGain(pad, sideChain(frames, kicks, 0.6f));
        applyGain(arp, sideChain(frames, kicks, 0.35f));
        applyGain(lead, sideChain(frames, kicks, 0.15f));

        // The echo times follow the tempo: three sixteenths for the arpeggio and six for the lead,
        // or 0.375 and 0.75 s at 120 bpm.
        const Stereo arpEcho = pingPong(arp, static_cast<float>(stepSeconds * 3.0), 0.4f);
        const Stereo leadEcho = pingPong(lead, static_cast<float>(stepSeconds * 6.0), 0.3f);
        Stereo send(frames);
        mixInto(send, 0, pad, 0.35f);
        mixInto(send, 0, arp, 0.3f);
        mixInto(send, 0, lead, 0.5f);
        mixInto(send, 0, arpEcho, 0.2f);
        Stereo hall = Reverb(0.82f, 0.45f).process(send);

        Stereo snareRoom = Reverb(0.9f, 0.25f).process(snares);
        if (s.gatedSnare) {
            // The classic gated room: a big tail cut off hard (but not clicking) after 220 ms.
            Mono gate(frames, 0.0f);
            for (std::size_t h : snareHits) {
                // The 0.26 s span just covers the envelope's 0.002 + 0.22 + 0.035 = 0.257 s, so
                // the gate closes fully before the loop stops.
                for (std::size_t i = 0; i < samplesFor(0.26) && h + i < frames; ++i) {
                    const float t = static_cast<float>(i) / kRate;
                    // The maximum keeps the gate open where hits overlap; adding them would push
                    // the gain up.
                    gate[h + i] = std::max(gate[h + i], gateEnvelope(t, 0.002f, 0.22f, 0.035f));
                }
            }
            applyGain(snareRoom, gate);
        }

        Stereo out(frames);
        mixInto(out, 0, drums);
        mixInto(out, 0, bass);
        mixInto(out, 0, pad);
        mixInto(out, 0, arp);
        mixInto(out, 0, arpEcho, 0.3f);
        mixInto(out, 0, lead);
        mixInto(out, 0, leadEcho, 0.25f);
        mixInto(out, 0, hall, 1.0f);
        mixInto(out, 0, snareRoom, s.gatedSnare ? 1.3f : 0.6f);
        // What rings on past the last bar belongs to the first: the loop has no seam.
        for (std::size_t i = loopFrames; i < frames; ++i) {
            out.l[i - loopFrames] += out.l[i];
            out.r[i - loopFrames] += out.r[i];
        }
        // Cut only after the tail has been folded back, since resizing discards those frames.
        out.l.resize(loopFrames);
        out.r.resize(loopFrames);
        return out;
    }

    // A reference, so the style must outlive the Renderer. renderTrack() uses it within one
    // expression.
    const TrackStyle& s;
    // Members are initialised in declaration order, and each of the next few is computed from
    // those above it, so this order has to stay. A sixteenth is a quarter of 60 / bpm: 0.125 s at
    // 120 bpm, which makes the loop 128 s.
    double stepSeconds;
    int phraseBars;
    std::vector<Bar> bars;
    std::size_t loopFrames;
    // The loop plus the three-second tail. All stems have this length until mix() trims the result
    // to loopFrames.
    std::size_t frames;
    Stereo drums, snares, bass, pad, arp, lead;
    std::vector<std::size_t> kicks;
    std::vector<std::size_t> snareHits;
};

}  // namespace

Stereo renderTrack(const TrackStyle& style) {
    return Renderer(style).render();
}

// Returns the part of the signal's energy that survives a steep 60 Hz low-pass, with both channels
// summed before dividing, so a louder channel weighs more.
float lowShare(const Stereo& x) {
    double all = 0.0;
    double low = 0.0;
    for (const Mono* ch : {&x.l, &x.r}) {
        // Two Butterworth stages: 24 dB an octave above 60 Hz.
        Filter a(Filter::Mode::Low, 60.0f, 0.541f);
        // These two Q values turn a pair of second-order stages into one fourth-order Butterworth.
        // Both filters are created inside the channel loop, so the right channel does not start
        // with the left one's state.
        Filter b(Filter::Mode::Low, 60.0f, 1.307f);
        for (float v : *ch) {
            const float l = b.process(a.process(v));
            // Summed in double, because a float total would lose small squares over millions of
            // samples.
            all += static_cast<double>(v) * v;
            low += static_cast<double>(l) * l;
        }
    }
    // Silence has no energy to divide by, so it reports 0 instead of NaN.
    return all > 0.0 ? static_cast<float>(low / all) : 0.0f;
}

}  // namespace synth
