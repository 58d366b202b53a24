// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "engine/render/Image.h"

namespace game {

// Paints the application icon in the game's look: the night sky with its striped sun
// over a neon road that runs into the horizon, the car seen from behind, all inside a
// rounded square with a glowing rim.
class IconPainter {
public:
    // A square picture `size` pixels wide, drawn larger and scaled down so that every
    // edge is smooth at small sizes too.
    static std::shared_ptr<engine::Image> paint(int size);
};

}  // namespace game
