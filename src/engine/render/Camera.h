// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/Ray.h"
#include "engine/render/Image.h"

namespace engine {

class Engine;


// Looks along its object's forward axis (+z) with a vertical field of view; the aspect
// follows the screen, so any window shape shows the same height of the world.
class Camera final : public Component {
    ENGINE_COMPONENT(Camera)
public:
    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // Clears the frame where nothing is drawn.
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Drawn behind everything (a sky picture), scaled to cover the frame without
    // stretching; nullptr for none.
    std::shared_ptr<const Image> backgroundImage;
    // The point of the picture (0 to 1 from its top-left) that stays put when the frame's
    // shape crops it, e.g. the horizon.
    glm::vec2 backgroundAnchor{0.5f, 0.5f};
    // Linear distance fog from `fogStart` to `fogEnd` (world units) into `fogColor`;
    // a zero `fogEnd` switches fog off.
    glm::vec4 fogColor{0.0f, 0.0f, 0.0f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    // Light that reaches every lit surface from all sides.
    glm::vec3 ambientColor{0.2f};
    // Among several active cameras the highest depth draws.
    int depth = 0;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // The ray from the camera through a screen point (pixels, y from the bottom).
    Ray screenPointToRay(glm::vec2 point, glm::vec2 screenSize) const;
    // Pixels (y from the bottom) and distance along the view of a world point.
    glm::vec3 worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;

    // The camera that draws: the active one tagged "MainCamera", else the active one of
    // highest depth; nullptr when none is active.
    static Camera* main(const Engine& engine);
};

}  // namespace engine
