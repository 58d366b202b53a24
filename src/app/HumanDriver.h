// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Random.h"

namespace engine {
class Camera;
class Object;
}  // namespace engine

namespace game {

// One frame's decision for the finger: let go, press a screen point (a tap), or hold it on
// the road where it steers the car to world x.
struct FingerDecision {
    enum class Kind { Release, Press, Steer };
    Kind kind = Kind::Release;
    glm::vec2 at{0.0f};
    float x = 0.0f;
};

// What limits a person at the wheel, laid over the autopilot's decisions: the finger acts on
// what was decided a reaction time of real time earlier, aims with a slowly varying error,
// and only what is on screen and dissolved in far enough to be noticed is seen at all.
class HumanDriver {
public:
    static constexpr double kDefaultReaction = 0.25;
    static constexpr double kMaxReaction = 2.0;

    // The reaction time of "human" or "human:REACTION" (seconds, 0 to 2); nullopt for
    // "autopilot"; false when the text is neither.
    static bool parse(std::string_view text, std::optional<double>& reaction);
    // The name a headless line shows, "human:0.25".
    static std::string name(double reaction);

    // The aim error draws from a stream of its own, so the game's draws stay the game's.
    HumanDriver(double reaction, std::uint64_t seed);

    // World units either side of the aimed point the finger may land.
    float aimError = 0.8f;

    // Real seconds from a decision to the finger carrying it out.
    double reaction() const { return reaction_; }
    // Keeps a decision made after `realSeconds` more of real time.
    void decided(const FingerDecision& decision, float realSeconds);
    // The decision made a reaction time ago; nullptr before the first one is due.
    const FingerDecision* due() const;
    // Where the finger lands when it aims at world x now. Held against a road edge it stays
    // there: the edge stops the car whatever the error.
    float aim(float x, float roadHalf) const;
    // Whether an object whose world box is (lo, hi) can be noticed: on screen, and its drawn
    // parts dissolved in at least half way.
    bool notices(engine::Object& object, glm::vec3 lo, glm::vec3 hi, const engine::Camera* camera,
                 glm::vec2 screen) const;

private:
    struct Kept {
        double at = 0.0;
        FingerDecision decision;
    };
    void driftAim(float realSeconds);

    double reaction_;
    double clock_ = 0.0;
    std::deque<Kept> kept_;
    engine::Random aimDraws_;
    // The error drifts from one drawn value to the next over each period.
    float aimFrom_ = 0.0f;
    float aimTo_ = 0.0f;
    float aimPhase_ = 0.0f;
};

}  // namespace game
