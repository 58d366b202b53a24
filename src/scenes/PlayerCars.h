// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace game {

class ContentLibrary;

// The cars a player can drive, shared by the run and the garage: one template per car,
// named after it, in the garage's order, "Default Car" first.
class PlayerCars {
public:
    static std::vector<engine::Object*> build(engine::Scene& scene, const ContentLibrary& library);
};

}  // namespace game
