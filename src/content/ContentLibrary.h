// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "content/CarModels.h"
#include "content/PropModels.h"
#include "content/RoadModels.h"
#include "content/SceneryModels.h"
#include "engine/render/Image.h"

namespace game {

// Every procedural mesh and picture the scenes use, built once at start-up and shared by
// every scene load.
class ContentLibrary {
public:
    ContentLibrary();

    const RoadModels::Road& road() const { return road_; }
    const std::shared_ptr<engine::Image>& halo() const { return halo_; }
    // Indexed by CarModels::Kind.
    const std::vector<CarModels::Model>& cars() const { return cars_; }
    const CarModels::Model& car(CarModels::Kind kind) const {
        return cars_[static_cast<std::size_t>(kind)];
    }
    // Indexed by SceneryModels::Kind.
    const std::vector<SceneryModels::Piece>& scenery() const { return scenery_; }
    const PropModels::Prop& gem() const { return gem_; }
    const PropModels::Prop& booster() const { return booster_; }
    const PropModels::Prop& jumpPad() const { return jumpPad_; }
    const PropModels::Prop& boostPickup() const { return boostPickup_; }
    const PropModels::Prop& protectionPickup() const { return protectionPickup_; }
    // The night skies behind the road, one per colour mood; wide, so portrait frames
    // crop the sides.
    const std::vector<std::shared_ptr<engine::Image>>& skies() const { return skies_; }

    // The road's drivable half-width and its extent along z.
    static constexpr float kRoadHalfWidth = 4.5f;
    static constexpr float kRoadStart = -40.0f;
    static constexpr float kRoadEnd = 420.0f;
    // Where the sky pictures put their horizon, as a fraction of the height from the top.
    static constexpr float kSkyHorizon = 0.268f;
    static constexpr int kSkyWidth = 1280;
    static constexpr int kSkyHeight = 720;

private:
    RoadModels::Road road_;
    std::shared_ptr<engine::Image> halo_;
    std::vector<CarModels::Model> cars_;
    std::vector<SceneryModels::Piece> scenery_;
    PropModels::Prop gem_, booster_, jumpPad_, boostPickup_, protectionPickup_;
    std::vector<std::shared_ptr<engine::Image>> skies_;
};

}  // namespace game
