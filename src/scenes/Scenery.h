// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace engine {
class Material;
class Scene;
}  // namespace engine

namespace game {

class ContentLibrary;

// The roadside: the barriers along both kerbs, and the "Environment" object with its pool
// of scenery pieces on both sides of the road.
class Scenery {
public:
    // Pieces in the pool.
    static constexpr int kPoolSize = 36;

    // `bodyMaterial` is the shared scenery material the level colours.
    static void build(engine::Scene& scene, const ContentLibrary& content,
                      const std::shared_ptr<engine::Material>& bodyMaterial);
};

}  // namespace game
