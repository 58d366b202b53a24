// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/CameraRay.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

// Places the pixel on a plane one unit in front of the camera and turns that point by the camera's
// rotation to get a world-space direction from the camera's position. Input that cannot give a
// direction logs a warning and returns a ray along the forward axis.
Ray screenPointToRay(const Object& camera, float verticalFovDegrees, const glm::vec2& screenSize,
                     const glm::vec2& pixel) {
    Ray ray;
    ray.origin = camera.position();
    ray.direction = camera.forward();
    // NaN sizes or angles fail these comparisons too.
    const bool usable = screenSize.x > 0.0f && screenSize.y > 0.0f && verticalFovDegrees > 0.0f &&
                        verticalFovDegrees < 180.0f && std::isfinite(pixel.x) &&
                        std::isfinite(pixel.y);
    if (!usable) {
        Log::warning("camera ray: screen ", screenSize.x, "x", screenSize.y, ", field of view ",
                     verticalFovDegrees, " or point (", pixel.x, ", ", pixel.y,
                     ") unusable; using the camera's forward axis");
        return ray;
    }
    const float tanHalf = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
    const float aspect = screenSize.x / screenSize.y;
    // Normalised device coordinates: -1 at the left and bottom edges, +1 at the right and top.
    const float ndcX = 2.0f * pixel.x / screenSize.x - 1.0f;
    const float ndcY = 2.0f * pixel.y / screenSize.y - 1.0f;
    // The view's half-height at depth 1 is tanHalf: 90 degrees on an 800x400 screen gives 1, so
    // pixel (800, 200) becomes (2, 0, 1).
    const glm::vec3 local(ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f);
    ray.direction = glm::normalize(camera.rotation() * local);
    return ray;
}

}  // namespace engine
