// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RoadWindow.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"

namespace game {

// Collects the blocked spans of world x and sweeps them from left to right for a gap the car fits
// through. Spans may overlap and come in any order, as open sorts a copy of them first.
RoadWindow::RoadWindow(float reach, float carWidth, float margin, float edgeMargin)
    : reach_(reach), inner_(carWidth + margin), edge_(carWidth + edgeMargin) {}

void RoadWindow::block(float from, float to) {
    blocks_.emplace_back(std::min(from, to), std::max(from, to));
}

void RoadWindow::block(const engine::Object& root) {
    std::vector<engine::Collider*> colliders;
    root.getAllInChildren(colliders);
    for (const engine::Collider* c : colliders) {
        // Triggers do not stop the car, so they take no room.
        if (c->isTrigger() || !c->object().compareTag("Enemy")) continue;
        const glm::mat4& m = c->object().localToWorld();
        const float x = (m * glm::vec4(c->center(), 1.0f)).x;
        float half = 0.0f;
        if (const auto* box = engine::Object::as<engine::BoxCollider>(c)) {
            // The world x extent of the turned box.
            for (int i = 0; i < 3; ++i) half += std::abs(m[i].x) * box->size()[i] * 0.5f;
        } else if (const auto* ball = engine::Object::as<engine::SphereCollider>(c)) {
            half = ball->radius() * glm::length(glm::vec3(m[0]));
        }
        block(x - half, x + half);
    }
}

bool RoadWindow::open() const {
    std::vector<glm::vec2> spans = blocks_;
    std::sort(spans.begin(), spans.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    float free = -reach_;
    for (const glm::vec2& s : spans) {
        // `free` is the right end of what is blocked so far; a span that ends before it adds
        // nothing.
        if (s.y <= free) continue;
        // With a reach of 5, an edge width of 2 and an inner width of 3, a first span from -3
        // leaves a way at the left edge, but the same gap of 2 between two spans does not.
        if (s.x - free >= (free <= -reach_ ? edge_ : inner_)) return true;
        free = s.y;
    }
    return reach_ - free >= edge_;
}

// Tries the span on a copy, so a rejected one leaves no trace.
bool RoadWindow::openWith(float from, float to) const {
    RoadWindow more = *this;
    more.block(from, to);
    return more.open();
}

}  // namespace game
