// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class Scene;
}

namespace game {

// The fractal visualiser templates of the run, one of which the level controller copies
// in at level start on higher quality: outlines standing over the far end of the road,
// beyond where the traffic appears, glowing white so the level's colour filter and bloom
// tint colour them.
class KochVisuals {
public:
    // The outlines stand this far down the road (world z), behind the traffic's spawn.
    static constexpr float kDistance = 190.0f;

    // Builds the templates into `scene`, in a fixed order.
    static std::vector<engine::Ref<engine::Object>> build(engine::Scene& scene);
};

}  // namespace game
