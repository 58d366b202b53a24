// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"

namespace engine {

// Builds left-handed view and projection matrices from the object's pose and the camera's fields,
// and converts between screen pixels and world space with them. Both conversions use the same two
// matrices and the same minimum screen size, so they agree with each other. Nothing is cached:
// each call reads the current pose and fields. The static lookup picks one enabled camera, by tag
// first and then by depth.
glm::mat4 Camera::viewMatrix() const {
    const Object& o = object();
    glm::vec3 eye = o.position();
    return glm::lookAtLH(eye, eye + o.forward(), o.up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // A beat or a script may push the values anywhere; keep the matrix finite.
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    float nearPlane = std::max(nearClip, 0.01f);
    // Keeps the depth range from being empty or reversed: near 5 with far 2 gives far 5.01.
    float farPlane = std::max(farClip, nearPlane + 0.01f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, nearPlane,
                                 farPlane);
}

Ray Camera::screenPointToRay(glm::vec2 point, glm::vec2 screenSize) const {
    glm::vec2 size = glm::max(screenSize, glm::vec2(1.0f));
    // On an 800 x 600 screen, pixel (400, 150) becomes (0, -0.5).
    glm::vec2 ndc = point / size * 2.0f - 1.0f;
    glm::mat4 inverse = glm::inverse(projectionMatrix(size.x / size.y) * viewMatrix());
    // Depth -1 is the near plane and 1 the far plane in this projection. Dividing by w below
    // undoes the perspective, so the ray starts on the near plane and not at the eye.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    glm::vec2 size = glm::max(screenSize, glm::vec2(1.0f));
    glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix(size.x / size.y) * view;
    // w is 0 for a point level with the eye, where the division would fail. Behind the camera w is
    // negative and the pixels come out mirrored; the returned z, negative too, tells the caller
    // so.
    glm::vec2 ndc = glm::vec2(clip) / (clip.w != 0.0f ? clip.w : 1.0f);
    return {(ndc * 0.5f + 0.5f) * size, view.z};
}

Camera* Camera::main(const Engine& engine) {
    // Asked every physics step: the tag lookup compares names only, where the search below
    // casts every component of the scene.
    if (Object* tagged = engine.findWithTag("MainCamera"))
        if (Camera* camera = tagged->get<Camera>(); camera && camera->enabled()) return camera;
    Camera* best = nullptr;
    for (Camera* camera : engine.findAll<Camera>()) {
        if (!camera->enabled()) continue;
        // Still needed after the lookup above, which may have found a tagged object without an
        // enabled camera while another tagged one has it.
        if (camera->object().compareTag("MainCamera")) return camera;
        // The strict comparison keeps the first one found among cameras of equal depth.
        if (!best || camera->depth > best->depth) best = camera;
    }
    return best;
}

}  // namespace engine
