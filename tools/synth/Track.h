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
    std::uint64_t seed = 1;
};

// The three tracks shipped in the "Music" folder.
const std::vector<TrackStyle>& builtinTracks();

// 64 bars: intro, verse, chorus, breakdown, chorus, outro; not yet mastered.
Stereo renderTrack(const TrackStyle& style);

}  // namespace synth
