// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Signal.h"

namespace synth {

// One chord of a progression: root in semitones above the key, and its colour.
struct Chord {
    int root = 0;
    bool minor = true;
};

// Everything that makes one built-in track different from the others.
struct TrackStyle {
    enum class Bass { Octaves, Rolling, Gallop };

    std::string title;  // also the file name, which the game shows as the title
    float bpm = 124.0f;
    int key = 33;  // MIDI note of the key's root in the bass register
    std::vector<Chord> progression;
    int barsPerChord = 1;
    Bass bass = Bass::Octaves;
    int arpPattern = 0;
    // Two bars of lead rhythm in sixteenths: 'x' starts a note, '-' holds it, '.' rests.
    std::string leadRhythm;
    bool gatedSnare = true;
    float padBrightness = 1.0f;
    // One bar of drums in sixteenths, 'x' a hit: four on the floor, or a broken beat for
    // the fast drum-led tracks.
    std::string kicks = "x...x...x...x...";
    std::string snares = "....x.......x...";
    // Where the kick's pitch settles (Hz): above 50 so phone speakers still hear a thump.
    float kickHz = 55.0f;
    // The bass line's register above `key`: 12 lifts it out of the sub range.
    int bassOctave = 12;
    float hatLevel = 1.0f;
    std::uint64_t seed = 1;
};

// The tracks shipped in the "Music" folder.
const std::vector<TrackStyle>& builtinTracks();

// 64 bars: intro, verse, chorus, breakdown, chorus, outro, made to loop: the outro runs
// into the intro and every tail past the end is folded back onto the start. Not yet
// mastered.
Stereo renderTrack(const TrackStyle& style);

// Share of the energy below 60 Hz, 0..1: what a phone speaker cannot play.
float lowShare(const Stereo& x);

}  // namespace synth
