// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class TextLabel;
}  // namespace engine

namespace game {

// The settings' interface scale: each click takes the next of 100, 125 and 150 % (after 150,
// 100 again), stores it as "UiScale" and redraws the interface at it at once.
class InterfaceScaleChoice : public engine::Behaviour {
    ENGINE_COMPONENT(InterfaceScaleChoice)
public:
    // Shows the scale, as "125 %".
    engine::Ref<engine::TextLabel> valueText;

    InterfaceScaleChoice();

    void onEnable() override;
    void Next();

    static std::string percent(float scale);

private:
    void show();
};

}  // namespace game
