// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Mesh.h"

namespace game {

// Low-poly cars facing +z, standing on y = 0, centred on x = 0. Each model has a body
// (white where the paint goes, so the material colour paints it) and a light mesh of
// emissive strips coloured per vertex.
class CarModels {
public:
    enum class Kind {
        Sedan,
        Hatchback,
        SportsCar,
        Police,
        Taxi,
        MuscleCar,
        Pickup,
        Van,
        Truck,
        Bus,
    };
    static constexpr int kKindCount = 10;

    struct Model {
        Kind kind;
        const char* name;
        std::shared_ptr<engine::Mesh> body;
        std::shared_ptr<engine::Mesh> lights;
        // A paint that suits the model (the material's base colour).
        glm::vec4 paint;
        // Width, height and length, for colliders.
        glm::vec3 size;
    };

    static Model build(Kind kind);
};

}  // namespace game
