// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

namespace engine {

// A gain for the spectrum of one stream, so quiet and loud music, and dull and bright music,
// move the beat-following visuals alike. It watches the spectrum's frequency-weighted level
// (every bin times its index + 1, summed, over the bin count, times 10: the beat band every
// visual reads) and maps it so that a typical hit of the last four seconds reads kHitLevel,
// and louder or softer moments the cube of how much louder or softer they are (at most
// kTopLevel). The cube spreads the hits of a bar: the usual beats cross the camera's 1.75,
// the louder beats of most bars the picture's 3.0 and the trails' 5, the loudest hits the
// fractal line's 10, while the sound between the beats falls under 1.75 so the camera rests
// and takes the next beat. A linear gain cannot: the band's slow fall keeps it above 1.75 for
// about 0.4 s after any hit over 3, so hits that all read 5 would pulse the camera non-stop.
// Steady sounds (a held tone, a drone) read at most kRestShare³ × kHitLevel, and silence
// stays silent.
//
// Measured at 60 frames a second with the game's band, camera and picture rules (accepted
// camera beats a second; picture pulses a bar; share of frames at the full fractal; median
// and 90th percentile of the band; median and 90th percentile of the band's peak at each
// crossing of 1.75, the trails' speed there being that over 5):
//   the six built-in tracks (−14 LUFS, 112–170 BPM):
//     0.88–1.47/s; 1.3–3.4/bar; 1.4–2.5 %; 0.8–1.7 and 3.6–5.9; 2.7–4.1 and 4.0–8.4
//   the same as a player's library (−18 dB, brickwall-compressed, clipped at +9 dB, bass
//   +12 dB, treble +10 dB, low-passed at 2.5 kHz, reverberant, at 0.8 and 1.2 × tempo, two
//   tracks mixed):
//     0.83–1.75/s; 1.8–3.3/bar; 0.3–2.6 %; 0.5–2.0 and 3.4–6.2; 2.7–3.9 and 4.0–9.0
//   the earlier gain (the loudest hit of the last second at 1.8, accents at 3.5), built-in:
//     0.56–0.62/s; 0.09–0.34/bar; 0 %; 1.2–1.4 and 1.8; 1.8 and 1.8
class SpectrumGain {
public:
    static constexpr float kHitLevel = 3.0f;
    static constexpr float kTopLevel = 12.0f;
    static constexpr float kRestShare = 0.5f;

    // The weighted level of `bins` (count of them), as described above.
    static float weightedLevel(const float* bins, std::size_t count);

    // Scales `bins` in place after `seconds` of the stream since the last call.
    void apply(float* bins, std::size_t count, float seconds);
    // Forgets the stream; the next one starts afresh.
    void reset();
    float gain() const { return gain_; }

private:
    // Loudest level of each of the last kBlocks stretches of kBlockSeconds: four seconds,
    // two bars at 120 BPM.
    static constexpr std::size_t kBlocks = 32;
    static constexpr float kBlockSeconds = 0.125f;
    // The typical hit is the kHitRank-th loudest finished stretch: at 90 to 180 BPM six to
    // twelve of the stretches hold a beat, so this is one of the ordinary beats, not the
    // one loud accent.
    static constexpr std::size_t kHitRank = 3;

    // The typical hit of the finished stretches; while fewer than fill the window, the
    // loudest level heard so far.
    float typicalHit(float level) const;

    std::array<float, kBlocks> blocks_{};
    std::size_t block_ = 0;
    float blockTime_ = 0.0f;
    float heard_ = 0.0f;
    float mean_ = 0.0f;
    float gain_ = 1.0f;
    bool primed_ = false;
};

}  // namespace engine
