// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ui/Sprite.h"

namespace engine {

// The built-in interface pictures, white (tinted by the image colour) with soft edges, so
// that screens need no picture files.
enum class SpriteShape {
    // A rounded panel for sliced images.
    RoundedRect,
    Circle,
    Ring,
    Star,
    Gem,
    Shield,
    // Pointing right; rotate the element for other directions.
    Arrow,
    Lock,
};

// Draws the built-in pictures.
class SpriteArt {
public:
    // A new picture of `shape`; the rounded panel comes with its slicing border.
    static Sprite make(SpriteShape shape);
};

}  // namespace engine
