// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/BackgroundHolder.h"

#include "engine/core/Engine.h"

namespace game {

// Keeps a single holder across scenes: the first to wake registers itself here, and a later one
// destroys its own object.
engine::Ref<BackgroundHolder> BackgroundHolder::instance;

void BackgroundHolder::awake() {
    if (instance && instance.get() != this) {
        engine().destroy(object());
        return;
    }
    instance = engine::Ref<BackgroundHolder>(*this);
    engine().keepAcrossScenes(object());
}

std::shared_ptr<engine::Image> BackgroundHolder::getRandom() {
    // Calling an empty std::function throws, so a missing maker gives nullptr too.
    if (count <= 0 || !picture) return nullptr;
    return picture(random().range(0, count - 1));
}

}  // namespace game
