// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/RenderScaleReadout.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace game {

// Rounds to whole percent: 0.854 and not fixed gives "SCALE 85%".
std::string RenderScaleReadout::text(float scale, bool fixed) {
    const long percent = std::lround(scale * 100.0f);
    return (fixed ? "FIXED " : "SCALE ") + std::to_string(percent) + "%";
}

// Builds the text every frame but sets the label only when it differs, which spares needless label
// updates. Without a label or a renderer, nothing changes.
void RenderScaleReadout::frameStep() {
    engine::TextLabel* shown = label.get();
    const auto* renderer = engine().findService<engine::Renderer>();
    if (!shown || !renderer) return;
    std::string now = text(renderer->renderScale(), renderer->renderScaleFixed());
    if (now != shown->text()) shown->setText(std::move(now));
}

}  // namespace game
