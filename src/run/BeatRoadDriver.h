// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "run/BeatRoad.h"

namespace engine {
class AudioVoice;
class Object;
}  // namespace engine

namespace game {

class Spawner;

// Drives the spawner in a Beat Run: sends each wave of the song's road so that it reaches
// the car on its beat, and sets the one traffic speed so that the road keeps time with the
// song as it plays (the music's pitch and the game's time scale may differ, as in a boost).
// It ends the run as a win when the song ends, and keeps the board. Does nothing in other runs.
class BeatRoadDriver : public engine::Behaviour {
    ENGINE_COMPONENT(BeatRoadDriver)
public:
    // Scene data: the density thresholds, the speed ramp and the jump pad's limit (the
    // speed range, spacing and special cars come from the catalogue and the spawner).
    BeatRoad::Rules rules;
    // World units from where traffic appears to the car.
    float spawnDistance = 0.0f;
    // Song seconds the road may drift from the music before the music is put back in step
    // with it; below that the road eases back over a few frames.
    double snapDrift = 0.25;
    // Game seconds to wait for the song to start playing before the run is given up.
    double startLimit = 8.0;

    void start() override;
    void physicsStep() override;
    void frameStep() override;

    const BeatRoad& road() const { return road_; }
    // Song seconds the road has reached.
    double songTime() const { return songTime_; }

private:
    struct InFlight {
        engine::Ref<engine::Object> lead;
        // World z at which the lead reaches the car, and the beat it is due on.
        float arrivalZ = 0.0f;
        double beat = 0.0;
    };

    // The game clock at the end of a frame, and the song seconds per game second it ran at.
    struct Pace {
        double clock = 0.0;
        double rate = 0.0;
    };

    engine::AudioVoice* voice() const;
    // Takes this frame's pace, at its first physics step or frame step: the music's pitch and
    // the time scale as the frame began, before its contacts and behaviours change them.
    void noteFrame();
    // Song seconds the music played over the game time from `from` to `to`, within the last
    // two frames.
    double songSecondsOver(double from, double to) const;
    // Song seconds the music has played, as of the bodies' last physics step.
    double heardSongTime(const engine::AudioVoice& voice) const;
    // Song seconds per game second: the music's pitch over the time scale.
    double songRate() const;
    bool waitForSong();
    void keepInStep(engine::AudioVoice& voice);
    void sendDueWaves();
    void watchArrivals(const engine::AudioVoice& voice);
    void recordResult();
    // World units the road has moved by song time `t`.
    double roadAt(double t) const;

    BeatRoad road_;
    std::vector<InFlight> inFlight_;
    std::size_t next_ = 0;
    // The song time the road has reached, and the world units it has moved (both as of the
    // last physics step).
    double songTime_ = 0.0;
    double moved_ = 0.0;
    Pace before_;
    Pace now_;
    std::uint64_t frame_ = 0;
    bool started_ = false;
    bool recorded_ = false;
    double waited_ = 0.0;
};

}  // namespace game
