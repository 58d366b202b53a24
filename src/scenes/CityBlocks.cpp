// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/CityBlocks.h"

#include <cmath>

#include "engine/core/Object.h"

namespace game {

void CityBlocks::onEnable() {
    const engine::Object* last = lastShown ? lastShown->get() : nullptr;
    // A piece back in the pool (this one among them) no longer stands on the road.
    const bool show = !last || last == &object() || !last->activeInHierarchy() ||
                      std::abs(object().position().z - last->position().z) >= spacing;
    for (const engine::Ref<engine::Object>& block : blocks)
        if (engine::Object* b = block.get()) b->setActive(show);
    if (show && lastShown) *lastShown = &object();
}

}  // namespace game
