// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/ContentLibrary.h"

#include <future>
#include <vector>

#include "content/SkyPainter.h"
#include "engine/core/WorkerThread.h"

namespace game {

ContentLibrary::ContentLibrary()
    : road_(RoadModels::build(kRoadHalfWidth, 3, kRoadStart, kRoadEnd)),
      halo_(RoadModels::halo()),
      gem_(PropModels::gem()),
      booster_(PropModels::booster()),
      jumpPad_(PropModels::jumpPad()),
      boostPickup_(PropModels::boostPickup()),
      protectionPickup_(PropModels::protectionPickup()) {
    for (int i = 0; i < CarModels::kKindCount; ++i)
        cars_.push_back(CarModels::build(static_cast<CarModels::Kind>(i)));
    for (int i = 0; i < SceneryModels::kKindCount; ++i)
        scenery_.push_back(SceneryModels::build(static_cast<SceneryModels::Kind>(i)));

    // Magenta dusk, violet midnight and a teal dawn.
    SkyPainter::Style dusk;
    SkyPainter::Style midnight;
    midnight.zenith = {0.01f, 0.01f, 0.06f};
    midnight.horizon = {0.25f, 0.06f, 0.5f};
    midnight.sunTop = {1.0f, 0.4f, 0.8f};
    midnight.sunBottom = {0.5f, 0.1f, 0.9f};
    midnight.seed = 11;
    SkyPainter::Style dawn;
    dawn.zenith = {0.0f, 0.03f, 0.08f};
    dawn.horizon = {0.05f, 0.35f, 0.45f};
    dawn.sunTop = {1.0f, 0.95f, 0.6f};
    dawn.sunBottom = {0.2f, 0.9f, 0.8f};
    dawn.hillEdge = {0.3f, 1.0f, 0.9f};
    dawn.seed = 23;
    // Painted side by side: each is a few million pixels, and start-up waits for them.
    std::vector<std::future<std::shared_ptr<engine::Image>>> painting;
    for (SkyPainter::Style* style : {&dusk, &midnight, &dawn}) {
        style->horizonAt = kSkyHorizon;
        painting.push_back(engine::runAsync(
            "sky pictures", [style] { return SkyPainter::paint(kSkyWidth, kSkyHeight, *style); }));
    }
    for (auto& sky : painting) skies_.push_back(sky.get());
}

}  // namespace game
