// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Object;
}

namespace game {

// The sideways room a wave leaves the car: the spans it blocks across the road, and whether
// the car still finds a way through. A way between two blocks must be the car's width and a
// margin wide, since the car has to be aimed into it; one at the road's edge needs less, as
// the car can lean on the edge.
class RoadWindow {
public:
    // `reach`: how far from the road's middle the car's sides go when it leans on an edge.
    RoadWindow(float reach, float carWidth, float margin, float edgeMargin);

    void clear() { blocks_.clear(); }
    // Blocks the span from `from` to `to` (world x).
    void block(float from, float to);
    // Blocks the sideways span of every solid traffic collider on and under `root`.
    void block(const engine::Object& root);
    // Whether a way through is left.
    bool open() const;
    // Whether a way would be left with the span from `from` to `to` blocked too.
    bool openWith(float from, float to) const;

private:
    float reach_;
    float inner_;
    float edge_;
    std::vector<glm::vec2> blocks_;
};

}  // namespace game
