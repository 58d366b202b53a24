// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Input.h"

namespace engine {

// Names the key or button that gives a command ("SteerLeft") on a device, in capitals, for
// texts that tell the player what to press; implemented by the platform's bindings.
class CommandLabels {
public:
    virtual ~CommandLabels() = default;
    // Empty when `command` names no command.
    virtual std::string commandLabel(std::string_view command, InputDevice device) const = 0;
};

}  // namespace engine
