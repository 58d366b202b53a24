// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class TextLabel;
class UiImage;
}  // namespace engine

namespace game {

// The HUD's shield badge beside the power-up bar: how many shields the car holds, and a
// glow while a crash cannot hurt it (the short protection after a protected crash, or an
// invincible boost).
class ShieldDisplay : public engine::Behaviour {
    ENGINE_COMPONENT(ShieldDisplay)
public:
    engine::Ref<engine::UiImage> shieldImage;
    engine::Ref<engine::TextLabel> countText;
    engine::Ref<engine::Object> protectionGlow;
    glm::vec4 heldColor{1.0f};
    glm::vec4 emptyColor{1.0f};

    void frameStep() override;

private:
    int shown_ = -1;
};

}  // namespace game
