// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

namespace engine {

class Object;
class Canvas;
class Selectable;

// One laid-out interface element for this frame. Element space has its origin at the
// element's pivot, in canvas units; valid only during the frame it was built in.
struct UiNode {
    Object* object = nullptr;
    Canvas* canvas = nullptr;
    // The element's control, if it is one (looked up once, by the layout).
    Selectable* selectable = nullptr;
    // Element space to screen pixels (y from the bottom).
    glm::mat3 toScreen{1.0f};
    // The rectangle in element space.
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    // Screen pixels (x, y, width, height) outside which nothing draws; zero width: none.
    glm::vec4 clip{0.0f};
    // Accumulated group alpha.
    float alpha = 1.0f;
    // Screen pixels per canvas unit.
    float pixelsPerUnit = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    glm::vec2 size() const { return max - min; }
    glm::vec2 screenPoint(glm::vec2 local) const {
        glm::vec3 p = toScreen * glm::vec3(local, 1.0f);
        return glm::vec2(p);
    }
    // A screen point in element space.
    glm::vec2 localPoint(glm::vec2 screen) const {
        glm::vec3 p = glm::inverse(toScreen) * glm::vec3(screen, 1.0f);
        return glm::vec2(p);
    }
    bool contains(glm::vec2 screen) const;
    // The screen-space bounding box of the rectangle, as (x, y, width, height).
    glm::vec4 screenBounds() const;
};

}  // namespace engine
