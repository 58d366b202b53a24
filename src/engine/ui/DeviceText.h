// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"

namespace engine {

// A label that names the control in the player's hands: one text for each kind of input
// device, switched as soon as the player acts with another one. Sits beside the label. In the
// keys' and the pad's texts a command's name in braces ("{SteerLeft}") stands for the key or
// button the player gave it.
class DeviceText final : public Behaviour {
    ENGINE_COMPONENT(DeviceText)
public:
    std::string mouse;
    std::string touch;
    std::string keys;
    std::string pad;

    // The text for `device` (the mouse's for None), its commands named.
    std::string textFor(InputDevice device) const;

    void onEnable() override;
    void frameStep() override;

private:
    void show(InputDevice device);
};

}  // namespace engine
