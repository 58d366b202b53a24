// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/ContentLibrary.h"

#include "content/SkyPainter.h"

namespace game {

namespace {

// Magenta dusk, violet midnight and a teal dawn.
SkyPainter::Style skyStyle(std::size_t mood) {
    SkyPainter::Style style;
    // Shared by the moods, so the horizon stays at the same place in each picture.
    style.horizonAt = ContentLibrary::kSkyHorizon;
    // Mood 0 and unknown moods pass both branches and keep the Style defaults.
    if (mood == 1) {
        style.zenith = {0.01f, 0.01f, 0.06f};
        style.horizon = {0.25f, 0.06f, 0.5f};
        style.sunTop = {1.0f, 0.4f, 0.8f};
        style.sunBottom = {0.5f, 0.1f, 0.9f};
        style.seed = 11;
    } else if (mood == 2) {
        style.zenith = {0.0f, 0.03f, 0.08f};
        style.horizon = {0.05f, 0.35f, 0.45f};
        style.sunTop = {1.0f, 0.95f, 0.6f};
        style.sunBottom = {0.2f, 0.9f, 0.8f};
        style.hillEdge = {0.3f, 1.0f, 0.9f};
        style.seed = 23;
    }
    return style;
}

}  // namespace

// Builds the models and the first sky up front; the other skies wait until they are asked for.
ContentLibrary::ContentLibrary()
    : road_(RoadModels::build(kRoadHalfWidth, 3, kRoadStart, kRoadEnd)),
      halo_(RoadModels::halo()),
      gem_(PropModels::gem()),
      booster_(PropModels::booster()),
      jumpPad_(PropModels::jumpPad()),
      boostPickup_(PropModels::boostPickup()),
      protectionPickup_(PropModels::protectionPickup()),
      firstSky_(SkyPainter::paint(kSkyWidth, kSkyHeight, skyStyle(0))) {
    // The index is cast to the kind, so cars_[i] holds kind i as long as the enum counts up from 0
    // without gaps and matches kKindCount.
    for (int i = 0; i < CarModels::kKindCount; ++i)
        cars_.push_back(CarModels::build(static_cast<CarModels::Kind>(i)));
    for (int i = 0; i < SceneryModels::kKindCount; ++i)
        scenery_.push_back(SceneryModels::build(static_cast<SceneryModels::Kind>(i)));
}

std::shared_ptr<engine::Image> ContentLibrary::sky(std::size_t mood) const {
    if (mood == 0 || mood >= kSkyMoods) return firstSky_;
    // Held while painting too, so a second thread that wants the same sky waits and then shares
    // the picture.
    const std::lock_guard lock(skiesMutex_);
    // Slot 0 belongs to mood 1, as firstSky_ covers mood 0. The slots are weak: once the last user
    // lets go, the picture is freed and painted anew next time.
    std::shared_ptr<engine::Image> picture = otherSkies_[mood - 1].lock();
    if (!picture) {
        picture = SkyPainter::paint(kSkyWidth, kSkyHeight, skyStyle(mood));
        otherSkies_[mood - 1] = picture;
    }
    return picture;
}

}  // namespace game
