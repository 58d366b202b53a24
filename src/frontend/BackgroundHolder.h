// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Image.h"

namespace game {

// Holds the background pictures for the whole process; the run shows one of them.
class BackgroundHolder : public engine::Behaviour {
    ENGINE_COMPONENT(BackgroundHolder)
public:
    static engine::Ref<BackgroundHolder> instance;

    std::vector<std::shared_ptr<engine::Image>> images;

    void awake() override;
    // One of `images`, drawn uniformly; nullptr when there are none.
    std::shared_ptr<engine::Image> getRandom();
};

}  // namespace game
