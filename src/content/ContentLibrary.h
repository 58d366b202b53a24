#pragma once

#include <memory>

#include "content/RoadModels.h"
#include "engine/render/Image.h"

namespace game {

// Every procedural mesh and picture the scenes use, built once at start-up and shared by
// every scene load.
class ContentLibrary {
public:
    ContentLibrary();

    const RoadModels::Road& road() const { return road_; }
    // The night sky behind the road (portrait, 9:16).
    const std::shared_ptr<engine::Image>& sky() const { return sky_; }

    // The road's drivable half-width and its extent along z.
    static constexpr float kRoadHalfWidth = 4.5f;
    static constexpr float kRoadStart = -40.0f;
    static constexpr float kRoadEnd = 420.0f;
    // Where the sky picture puts its horizon, as a fraction of its height from the top.
    static constexpr float kSkyHorizon = 0.26f;

private:
    RoadModels::Road road_;
    std::shared_ptr<engine::Image> sky_;
};

}  // namespace game
