// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace game {

class UiKit;

// The small moving touches of every scene, with their tuning values: loading spinners,
// turning decorations, effects that start turned at random, traffic that dissolves in and
// the splash's neon tunnel.
class Decorations {
public:
    // A pulsing arc inside a ring that turns the other way, over a dark disc: the same
    // size and place as the busy indicator shown while a scene loads, which takes over.
    static engine::Object& loadingSpinner(engine::Object& parent, const UiKit& kit,
                                          glm::vec2 position = glm::vec2(0.0f));
    // A record turning at 33 1/3 turns a minute at the left of a button's caption.
    static engine::Object& turningRecord(engine::Object& button, const UiKit& kit);
    // Gems and pickups parked under `showcase` turn as they do on the road.
    static void turnShowcase(engine::Object& showcase);
    // Each copy of this effect template starts turned at random about every axis.
    static void randomStartRotation(engine::Object& effect);
    // Every drawn part of this template dissolves in when a copy appears.
    static void dissolveIn(engine::Object& root);
    // A neon tunnel the splash camera looks down, drawn from the inside.
    static engine::Object& tunnel(engine::Scene& scene);
};

}  // namespace game
