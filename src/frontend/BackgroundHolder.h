// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Image.h"

namespace game {

// Gives the background pictures for the whole process; the run shows one of them. They are
// made when drawn, so only the ones shown take memory.
class BackgroundHolder : public engine::Behaviour {
    ENGINE_COMPONENT(BackgroundHolder)
public:
    static engine::Ref<BackgroundHolder> instance;

    // How many pictures there are, and the maker of each (0 to count - 1).
    int count = 0;
    std::function<std::shared_ptr<engine::Image>(int)> picture;

    void awake() override;
    // One of the pictures, drawn uniformly; nullptr when there are none.
    std::shared_ptr<engine::Image> getRandom();
};

}  // namespace game
