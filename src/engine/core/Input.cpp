// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Input.h"

namespace engine {

// Both edges compare with `held_` from the frame before, so they must be computed before it is
// overwritten. Call this once per frame.
void Input::beginFrame(const Controls& c) {
    pressed_ = c.held && !held_;
    released_ = !c.held && held_;
    held_ = c.held;
    position_ = c.position;
    wheel_ = c.wheel;
    keys_ = c.pressed;
    // Either source of back sets both the flag and the key.
    back_ = c.back || keys_.test(static_cast<std::size_t>(Key::Back));
    if (back_) keys_ |= keySet(Key::Back);
    heldKeys_ = c.heldKeys;
    stick_ = c.stick;
    text_ = c.text;
    // A frame without input keeps the last device.
    if (c.device != InputDevice::None) device_ = c.device;
}

}  // namespace engine
