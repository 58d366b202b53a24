// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/BackgroundHolder.h"

#include "engine/core/Engine.h"

namespace game {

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
    if (images.empty()) return nullptr;
    return images[static_cast<std::size_t>(random().range(0, static_cast<int>(images.size()) - 1))];
}

}  // namespace game
