// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

// Keeps the gem icon (the child "Gem") just after the number of the label it sits on,
// whatever the number's width, and the two centred where the label was placed: the label's
// text is measured again whenever it changes. A hidden icon leaves the text centred alone.
class PriceTag : public engine::Behaviour {
    ENGINE_COMPONENT(PriceTag)
public:
    // Canvas units between the number and the icon.
    float gap = 12.0f;

    void lateFrameStep() override;

private:
    std::string measured_;
    float pixelsPerUnit_ = 0.0f;
    bool iconShown_ = false;
    bool placed_ = false;
    glm::vec2 home_{0.0f};
};

}  // namespace game
