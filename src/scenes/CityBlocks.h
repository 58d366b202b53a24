// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

// The city blocks a roadside piece carries behind it and across the road. Each block runs
// far along the road, long enough to line it at the sparsest scenery; where pieces come
// closer together a piece shows its blocks only once the last piece that showed them is
// `spacing` along the road away, so the blocks of many pieces never stand one behind the
// other, all drawn and all but the front one hidden.
class CityBlocks : public engine::Component {
    ENGINE_COMPONENT(CityBlocks)
public:
    // Which piece showed its blocks last, shared by all the pieces of one roadside.
    using Record = std::shared_ptr<engine::Ref<engine::Object>>;

    std::vector<engine::Ref<engine::Object>> blocks;
    Record lastShown;
    float spacing = 0.0f;

    void onEnable() override;
};

}  // namespace game
