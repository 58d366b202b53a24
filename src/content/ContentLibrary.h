// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "content/CarModels.h"
#include "content/PropModels.h"
#include "content/RoadModels.h"
#include "content/SceneryModels.h"
#include "engine/render/Image.h"

namespace game {

// Every procedural mesh and picture the scenes use, built once at start-up (but for the
// skies not yet shown) and shared by every scene load.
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
    // The night sky behind the road in a colour mood (0 magenta dusk, 1 violet midnight,
    // 2 teal dawn); wide, so portrait frames crop the sides. The dusk sky, which the menu
    // and the garage show, is painted with the library; the others when first asked for
    // (a few milliseconds, on the calling thread) and kept only while something holds them.
    std::shared_ptr<engine::Image> sky(std::size_t mood) const;
    static constexpr std::size_t kSkyMoods = 3;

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
    std::shared_ptr<engine::Image> firstSky_;
    // Scene builds and the run ask from the main thread, tests from any.
    mutable std::mutex skiesMutex_;
    mutable std::array<std::weak_ptr<engine::Image>, kSkyMoods - 1> otherSkies_;
};

}  // namespace game
