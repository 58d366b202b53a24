// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace game {

// The things on the road besides traffic. A `glow` mesh is drawn emissive (colour per
// vertex); a `body` mesh is lit.
class PropModels {
public:
    struct Prop {
        std::shared_ptr<engine::Mesh> body;
        std::shared_ptr<engine::Mesh> glow;
    };
    // A faceted crystal, about 1.2 tall, centred on its middle.
    static Prop gem();
    // A flat pad of forward chevrons on the road.
    static Prop booster();
    // A ramp rising towards +z with glowing stripes.
    static Prop jumpPad();
    // Floating pickups: a lightning bolt in a ring, a shield.
    static Prop boostPickup();
    static Prop protectionPickup();
};

}  // namespace game
