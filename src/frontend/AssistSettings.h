// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Toggle;
}  // namespace engine

namespace game {

// The settings panel's assists: the game speed (one of Assists::kSpeeds, the chosen one lit),
// the extra shield and the captions. Each change is stored at once; a run in progress takes
// a new speed at once and the shield from its next start.
class AssistSettings : public engine::Behaviour {
    ENGINE_COMPONENT(AssistSettings)
public:
    // The lit plate of each speed's choice, in Assists::kSpeeds order.
    std::vector<engine::Ref<engine::Object>> speedMarks;
    engine::Ref<engine::Toggle> shieldToggle;
    engine::Ref<engine::Toggle> captionsToggle;

    void onEnable() override;
    void frameStep() override;

    void setSpeed(float speed);
    void setShield(bool on);
    void setCaptions(bool on);

private:
    void showSpeed(float speed);
};

}  // namespace game
