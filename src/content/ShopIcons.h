// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>

#include "engine/render/Image.h"

namespace game {

// The pictures of the shop's eight upgrades, in the shop's order: flat neon shapes with a
// dark rim, so they read on any tile colour, the green of an owned tile included.
class ShopIcons {
public:
    static constexpr int kCount = 8;
    static constexpr int kSize = 192;

    static std::array<std::shared_ptr<engine::Image>, kCount> drawAll();
    // One picture; `item` outside 0..7 gives an empty (transparent) one.
    static std::shared_ptr<engine::Image> draw(int item);
};

}  // namespace game
