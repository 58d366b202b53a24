// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps alpha within 0 to 1; NaN, which clamp would pass through, becomes 0.
void CanvasGroup::setAlpha(float a) {
    alpha_ = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
}

}  // namespace engine
