// SPDX-License-Identifier: GPL-3.0-or-later
#include "Track.h"

namespace synth {

// Six characters between 110 and 170 BPM: a slow synthwave cruise, two outrun drives, a
// darker electro groove and two fast drum-led runs with broken beats. Every one keeps a
// kick on the first beat of each bar, which is what the beat visuals lock on to.
const std::vector<TrackStyle>& builtinTracks() {
    static const std::vector<TrackStyle> tracks = {
        {
            .title = "Neon Skyline",
            .bpm = 112.0f,
            .key = 33,  // A minor: Am F C G
            .progression = {{0, true}, {8, false}, {3, false}, {10, false}},
            .barsPerChord = 1,
            .bass = TrackStyle::Bass::Octaves,
            .arpPattern = 0,
            .leadRhythm = "x-----x---x-x---x-----x---x-----",
            .gatedSnare = true,
            .padBrightness = 1.0f,
            .seed = 1207,
        },
        {
            .title = "Midnight Overdrive",
            .bpm = 128.0f,
            .key = 30,  // F# minor: F#m D E C#m
            .progression = {{0, true}, {8, false}, {10, false}, {7, true}},
            .barsPerChord = 1,
            .bass = TrackStyle::Bass::Rolling,
            .arpPattern = 2,
            .leadRhythm = "x--x--x---x-x---x--x--x-x-x-----",
            .gatedSnare = false,
            .padBrightness = 0.8f,
            .kickHz = 62.0f,
            .seed = 4481,
        },
        {
            .title = "Chrome Horizon",
            .bpm = 122.0f,
            .key = 38,  // D minor: Dm Bb Gm A
            .progression = {{0, true}, {8, false}, {5, true}, {7, false}},
            .barsPerChord = 2,
            .bass = TrackStyle::Bass::Gallop,
            .arpPattern = 1,
            .leadRhythm = "x-------x---x---x-----------x---",
            .gatedSnare = true,
            .padBrightness = 1.2f,
            .kickHz = 62.0f,
            .seed = 9023,
        },
        {
            .title = "Black Circuit",
            .bpm = 118.0f,
            .key = 28,  // E minor, darker: Em C Am B
            .progression = {{0, true}, {8, false}, {5, true}, {7, false}},
            .barsPerChord = 2,
            .bass = TrackStyle::Bass::Rolling,
            .arpPattern = 1,
            .leadRhythm = "x---x---x-x-----x---x---x-x-x---",
            .gatedSnare = false,
            .padBrightness = 0.6f,
            .kicks = "x...x...x...x..x",
            .kickHz = 60.0f,
            .hatLevel = 0.8f,
            .seed = 3319,
        },
        {
            .title = "Velocity Run",
            .bpm = 160.0f,
            .key = 35,  // B minor: Bm G D A
            .progression = {{0, true}, {8, false}, {3, false}, {10, false}},
            .barsPerChord = 1,
            .bass = TrackStyle::Bass::Octaves,
            .arpPattern = 2,
            .leadRhythm = "x-x-x---x---x-x-x-x-x---x-------",
            .gatedSnare = false,
            .padBrightness = 1.1f,
            .kicks = "x.......x.x.....",
            .snares = "....x.......x...",
            .kickHz = 58.0f,
            .hatLevel = 1.1f,
            .seed = 6607,
        },
        {
            .title = "Afterburner",
            .bpm = 170.0f,
            .key = 31,  // G minor: Gm Eb Bb F
            .progression = {{0, true}, {8, false}, {3, false}, {10, false}},
            .barsPerChord = 2,
            .bass = TrackStyle::Bass::Gallop,
            .arpPattern = 0,
            .leadRhythm = "x---x---x-------x---x---x-x-----",
            .gatedSnare = false,
            .padBrightness = 0.9f,
            .kicks = "x.........x.....",
            .snares = "....x.......x...",
            .kickHz = 60.0f,
            .hatLevel = 1.2f,
            .seed = 8123,
        },
    };
    return tracks;
}

}  // namespace synth
