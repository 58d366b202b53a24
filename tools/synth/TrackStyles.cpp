#include "Track.h"

namespace synth {

const std::vector<TrackStyle>& builtinTracks() {
    static const std::vector<TrackStyle> tracks = {
        {
            .title = "Neon Skyline",
            .bpm = 124.0f,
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
            .seed = 4481,
        },
        {
            .title = "Chrome Horizon",
            .bpm = 120.0f,
            .key = 38,  // D minor: Dm Bb Gm A
            .progression = {{0, true}, {8, false}, {5, true}, {7, false}},
            .barsPerChord = 2,
            .bass = TrackStyle::Bass::Gallop,
            .arpPattern = 1,
            .leadRhythm = "x-------x---x---x-----------x---",
            .gatedSnare = true,
            .padBrightness = 1.2f,
            .seed = 9023,
        },
    };
    return tracks;
}

}  // namespace synth
