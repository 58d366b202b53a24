// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace game {

// Counts the frames of a live run in which the car, or the road under it, is out of the
// camera's sight: a run that plays on while the player sees only the sky. Headless and
// attract runs print the count.
class ViewWatch {
public:
    // Looks at the frame just played. Frames without a run, and those after its end (the
    // crash throws the car on purpose), are not counted.
    void look(engine::Engine& engine);
    std::uint64_t lostFrames() const { return lost_; }
    // Frames looked at with a live run.
    std::uint64_t runFrames() const { return watched_; }

    // Whether `world` is inside `camera`'s frame on a screen of `screen` pixels, nearer than
    // the far end of its fog, where everything has turned to the fog's colour.
    static bool inView(const engine::Camera& camera, glm::vec3 world, glm::vec2 screen);

private:
    std::uint64_t lost_ = 0;
    std::uint64_t watched_ = 0;
};

}  // namespace game
