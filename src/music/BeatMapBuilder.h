// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/TempoTracker.h"
#include "music/BeatMap.h"

namespace game {

// Turns what a tempo tracker heard into a track's beat map: a beat grid without gaps,
// snapped to the onsets it follows, its bars in 4/4, each beat's strength and loudness, and
// the sections where the energy jumps or falls.
class BeatMapBuilder {
public:
    // Quieter than this (mean square of every hop) is silence: -60 dBFS.
    static constexpr float kSilentPower = 1e-6f;
    // Fewer beats than this is no beat to follow.
    static constexpr std::size_t kMinBeats = 8;
    // Nor is a beat whose onsets stand less than this far above the track's mean onset.
    static constexpr double kMinSalience = 1.6;
    // Seconds of each stretch a tempo is scored over.
    static constexpr double kScoreWindow = 4.0;
    // Tempi tried around each one scored: steps of 0.1 %, twelve either way.
    static constexpr double kTempoStep = 0.001;
    static constexpr int kTempoSteps = 12;
    // Another tempo than the tracker's must score this much better to be taken: noise
    // scores within a few per cent of any tempo.
    static constexpr double kSwitchMargin = 1.05;
    // How hard the beat grid keeps to the period against the onsets.
    static constexpr double kTightness = 100.0;
    // How much a change of sound at a beat counts towards a downbeat, against its attack
    // and bass.
    static constexpr float kChangeWeight = 6.0f;
    // At least this share of the tracker's beats must lie on one steady grid.
    static constexpr double kMinRegularShare = 0.3;
    static constexpr double kMinBpm = 50.0;
    static constexpr double kMaxBpm = 250.0;
    // A beat moves to an onset at most this far from where the grid puts it, in seconds.
    static constexpr double kSnapSeconds = 0.035;
    // Beats on each side of a beat whose onsets fit its place on the grid.
    static constexpr int kFitBeats = 8;

    // The map of a track `duration` seconds long; an empty one, with the reason in `why`,
    // when there is no beat to follow.
    static BeatMap build(const engine::TempoTracker& tracker, double duration,
                         std::string* why = nullptr);

    // The sections of `map`, whose beats are already in: loudness per bar smoothed over
    // three bars, a break where it falls well below the track's usual level, a drop where
    // it jumps to or above it.
    static std::vector<BeatMap::Section> sections(const BeatMap& map);

private:
    // The mean of `peaks` on a grid of `period`, each window at its best phase.
    static double gridScore(const engine::TempoTracker& tracker, const std::vector<float>& peaks,
                            double period);
    // The period within a few steps of `period` that scores best, and its score.
    static std::pair<double, double> bestNear(const engine::TempoTracker& tracker,
                                              const std::vector<float>& peaks, double period);
    // The beat period and its score: the tracker's or a dotted one.
    static std::pair<double, double> choosePeriod(const engine::TempoTracker& tracker,
                                                  double period);
    static double meanOnset(const engine::TempoTracker& tracker);
    static std::vector<double> grid(const engine::TempoTracker& tracker, double period);
    static std::vector<double> snapped(const engine::TempoTracker& tracker,
                                       const std::vector<double>& grid, double period);
    // Beats where the track is silent, before its music starts or after it ends, go.
    static void trimSilence(const engine::TempoTracker& tracker, std::vector<double>& times,
                            double duration);
    // Mean square of the samples from beat k to the next.
    static double beatPower(const engine::TempoTracker& tracker, const std::vector<double>& times,
                            std::size_t k, double duration);
    static void fillBeats(const engine::TempoTracker& tracker, const std::vector<double>& times,
                          double duration, BeatMap& map);
    // How much the sound of each beat differs from the beat before it.
    static std::vector<float> harmonicChange(const engine::TempoTracker& tracker,
                                             const std::vector<double>& times);
    static int downbeatPhase(const engine::TempoTracker& tracker, const std::vector<double>& times);
};

}  // namespace game
