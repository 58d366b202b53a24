// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace game {

// What a track's analysis found: its beats, bars and the sections where the energy jumps or
// falls. A Beat Run lays its waves on these; the analyser fills it, the store keeps it.
struct BeatMap {
    struct Beat {
        double time = 0.0;   // seconds from the track's start
        int bar = 0;         // counted from 0
        int beatInBar = 0;   // 0 on the downbeat
        float strength = 0;  // onset strength at the beat, 0..1 of the track's strongest
        float loudness = 0;  // loudness over the beat, 0..1 of the track's loudest beat
        bool downbeat() const { return beatInBar == 0; }
    };

    enum class SectionKind { Normal, Drop, Break };

    struct Section {
        double start = 0.0;
        double end = 0.0;
        SectionKind kind = SectionKind::Normal;
        float energy = 0;  // mean loudness over the section, 0..1
    };

    double duration = 0.0;  // the track's length in seconds
    float bpm = 0;
    int beatsPerBar = 4;
    std::vector<Beat> beats;        // in time order
    std::vector<Section> sections;  // cover [0, duration] in order, without gaps

    // A track without a beat to follow (silence, noise) gives an empty map.
    bool hasBeat() const { return !beats.empty(); }
};

}  // namespace game
