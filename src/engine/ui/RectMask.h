// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips everything below this element to its rectangle (a scroll view's viewport). Presses
// outside the rectangle do not reach the clipped elements either.
class RectMask final : public Component {
    ENGINE_COMPONENT(RectMask)
public:
    RectMask() = default;
    RectMask(const RectMask&) = default;
};

}  // namespace engine
