// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/DeviceText.h"

#include "engine/core/Object.h"
#include "engine/ui/TextLabel.h"

namespace engine {

const std::string& DeviceText::textFor(InputDevice device) const {
    switch (device) {
        case InputDevice::Touch:
            return touch;
        case InputDevice::Keys:
            return keys;
        case InputDevice::Pad:
            return pad;
        case InputDevice::Mouse:
        case InputDevice::None:
            break;
    }
    return mouse;
}

void DeviceText::onEnable() {
    show(input().lastDevice());
}

void DeviceText::frameStep() {
    const InputDevice device = input().lastDevice();
    if (device != shown_) show(device);
}

void DeviceText::show(InputDevice device) {
    shown_ = device;
    if (auto* label = object().get<TextLabel>()) label->setText(textFor(device));
}

}  // namespace engine
