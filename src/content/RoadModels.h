// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

namespace game {

// The road and what lies on and beside it, along +z from `start` to `end`.
class RoadModels {
public:
    struct Road {
        // Dark asphalt with a low kerb on each side (lit).
        std::shared_ptr<engine::Mesh> surface;
        // Dashed lane lines and solid edge lines (emissive, colour per vertex).
        std::shared_ptr<engine::Mesh> laneLines;
        // Flat halos under the lane and edge lines, their texture coordinate u running
        // across each halo (draw additive with `halo()`): a glow even without bloom.
        // Decals, not solids.
        std::shared_ptr<engine::Mesh> lineHalos;
        // The ground beside the road with a neon grid (emissive lines on a dark plane).
        std::shared_ptr<engine::Mesh> ground;
        std::shared_ptr<engine::Mesh> groundGrid;
    };
    // `halfWidth` is the drivable half-width; `lanes` lanes between the edge lines.
    static Road build(float halfWidth, int lanes, float start, float end);
    // A soft falloff across a halo: bright in the middle, nothing at the sides.
    static std::shared_ptr<engine::Image> halo();
};

}  // namespace game
