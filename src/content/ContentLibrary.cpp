#include "content/ContentLibrary.h"

#include "content/SkyPainter.h"

namespace game {

ContentLibrary::ContentLibrary()
    : road_(RoadModels::build(kRoadHalfWidth, 3, kRoadStart, kRoadEnd)) {
    SkyPainter::Style style;
    style.horizonAt = kSkyHorizon;
    sky_ = SkyPainter::paint(540, 960, style);
}

}  // namespace game
