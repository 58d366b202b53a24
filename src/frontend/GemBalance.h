// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace game {

// The player's gem balance on a screen that spends or pays gems (the main menu): it follows
// the saved record, however the gems changed, and swells briefly when they grow.
class GemBalance : public engine::Behaviour {
    ENGINE_COMPONENT(GemBalance)
public:
    engine::Ref<engine::TextLabel> label;
    // How much the figure swells on a rise, and the real seconds it takes to settle.
    float popScale = 1.25f;
    float popSeconds = 0.45f;

    void start() override;
    void frameStep() override;

private:
    void show(int gems);

    int shown_ = 0;
    float pop_ = 0.0f;
};

}  // namespace game
