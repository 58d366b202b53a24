// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/HumanDriver.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

// Plays a run the way a player does: it looks at the road (traffic, gems, boosters, jump
// pads and power-ups by tag, the car and its combo) and at the screen, and answers with the
// pointer alone: held on the road point it wants the car at, a tap on the full power-up bar
// when nothing else saves the car, on a tutorial panel and, when asked, on the lose menu. It
// never touches game state itself.
class Autopilot {
public:
    // The pointer for one frame, in pixels with y from the bottom.
    struct Pointer {
        bool held = false;
        glm::vec2 position{0.0f};
    };

    explicit Autopilot(engine::Engine& engine) : engine_(engine) {}

    // Attract mode: tap the lose menu's retry or next-level button to play on.
    bool tapsLoseMenu = false;

    // Drives as a person would, with this reaction time in seconds; the aim error draws
    // from `seed`.
    void driveAsHuman(double reaction, std::uint64_t seed) { human_.emplace(reaction, seed); }
    // The person's limits while driving as one; nullptr for the autopilot itself.
    HumanDriver* human() { return human_ ? &*human_ : nullptr; }

    // The pointer for the coming frame, from the scene as the last frame left it.
    Pointer decide();
    // The world x the car is steered to.
    float target() const { return target_; }

private:
    // What is seen of one object on the road, from one frame to the next.
    struct Track {
        engine::Ref<engine::Object> object;
        // Game clock and position of the last few looks, oldest first.
        std::vector<std::pair<double, glm::vec3>> history;
        glm::vec3 velocity{0.0f};
        bool moving = false;
        bool seen = false;
        // The rotation first seen, and whether it has changed since.
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool spins = false;
        // Adds this look; the speed is read over a span of several physics steps, since
        // a frame may hold no step or two.
        void observe(double now, const glm::vec3& position);
    };
    // One object on the road as the planner uses it: a box moving at a constant speed.
    struct Thing {
        glm::vec3 center{0.0f};
        glm::vec3 half{0.0f};
        glm::vec3 velocity{0.0f};
    };
    enum class Kind { Traffic, Gem, Booster, Powerup, JumpPad };
    // A moment the car is tested at: how much of its distance to the finger is still left
    // then (the finger acting at the earliest and at the latest), and where across the road
    // the thing it meets is.
    struct Moment {
        float t = 0.0f;
        float early = 1.0f;
        float late = 1.0f;
        float at = 0.0f;
        // Where the car is when the finger starts acting on this choice: now for the
        // autopilot, a reaction time on (on the way to the choices already made) for a person.
        float from = 0.0f;
    };
    // A car of traffic alongside ours within the horizon, from `tIn` on: its moments are
    // moments_[from, to), those at which the two are level in height.
    struct Pass {
        float tIn = 0.0f;
        float weight = 0.0f;
        bool weaves = false;
        // Its half-width.
        float half = 0.0f;
        std::size_t from = 0;
        std::size_t to = 0;
    };
    // A pickup within reach in height, worth `value` when the car is across the road there.
    struct Prize {
        Moment when;
        float half = 0.0f;
        float value = 0.0f;
    };

    // What the last frame left on screen and on the road; `canvas` may be missing.
    void look(engine::Object* canvas, engine::Object& player);
    // Sees `o` and everything below it.
    void lookUnder(engine::Object& o, double now);
    void see(engine::Object& object, Kind kind, double now);
    float roadSpeed() const;
    float choose();
    // What the candidates are tested against, worked out once a frame: all of it is the
    // same wherever the car is steered.
    void plan();
    float danger(float x) const;
    float reward(float x) const;
    Moment moment(float t) const;
    // Where the car's x may be (least, most) and its height at a moment after steering to
    // `x` from where it is now.
    glm::vec2 carX(float x, const Moment& m) const;
    float carY(float t) const;
    Pointer steer(float x);
    // This frame's decision, from the scene as the last frame left it.
    FingerDecision decision();
    // The pointer that carries out `decision` now.
    Pointer act(const FingerDecision& decision);
    bool tap(glm::vec2 at, Pointer& out);
    bool buttonCenter(engine::Object* canvas, std::string_view path, glm::vec2& out) const;
    bool overButton(glm::vec2 screen) const;
    Pointer menus(engine::Object* canvas);

    engine::Engine& engine_;
    std::optional<HumanDriver> human_;
    std::unordered_map<const engine::Object*, Track> tracks_;
    std::vector<Thing> traffic_;
    // Screen rectangles (x, y, width, height) of the controls shown this frame.
    std::vector<glm::vec4> buttons_;
    std::vector<std::pair<Kind, Thing>> pickups_;
    std::vector<Pass> passes_;
    std::vector<Moment> moments_;
    std::vector<Prize> prizes_;
    Thing car_;
    bool carSeen_ = false;
    bool carFloats_ = false;
    // Game seconds of the last frame.
    float frameTime_ = 0.0f;
    // The combo and the power-up bar on screen.
    int combo_ = 0;
    bool barFull_ = false;
    // Whether the last choice crashes soon whatever it does.
    bool boxedIn_ = false;
    // A person's choice reaches the car this many game seconds from now, and they keep their
    // aim error as more room from traffic, knowing their aim is not exact. Both 0 for the
    // autopilot.
    float lead_ = 0.0f;
    float slack_ = 0.0f;
    // Where the choices already made and not yet acted on take the car.
    float committed_ = 0.0f;
    float target_ = 0.0f;
    // The world x the finger was last aimed at.
    float fingerX_ = 0.0f;
    // A tap in progress: released first, pressed for one frame, released again.
    int tapPhase_ = 0;
    glm::vec2 tapAt_{0.0f};
    bool wasHeld_ = false;
    double nextBarTap_ = 0.0;
    // Real seconds a panel or menu has been waiting for a tap.
    float waited_ = 0.0f;
};

}  // namespace game
