// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace game {

// The music's visuals of the game scene: the ring of band bars around the player's car
// (AudioVis with ParamCube bars) and the picture pulse (ImageBeat) on the now-playing
// cover, with their tuning.
class BeatVisuals {
public:
    // `car` is the player's car as placed at the start; `canvas` holds the now-playing card.
    static void build(engine::Scene& scene, engine::Object& car, engine::Object& canvas);
};

}  // namespace game
