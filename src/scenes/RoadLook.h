// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessVolume.h"

namespace engine {
class Scene;
}

namespace game {

class ContentLibrary;

// The visual base of the game scene: camera rig and camera, lights, road, lane lines,
// sky, post-processing volume and the shared scenery material.
struct RoadLook {
    // What the run logic needs to reach; valid while the scene exists.
    engine::Object* cameraHolder = nullptr;
    engine::Object* camera = nullptr;
    engine::Object* road = nullptr;
    engine::PostProcessVolume* volume = nullptr;
    // Shared by every scenery piece; its "_BaseColor" is the level's environment colour.
    std::shared_ptr<engine::Material> environmentMaterial;

    // Builds the base into `scene`; `showcase` adds parked traffic, gems and a player car.
    static RoadLook build(engine::Scene& scene, const ContentLibrary& content, bool showcase);
};

}  // namespace game
