// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/DeviceText.h"

#include <algorithm>

#include "engine/core/CommandLabels.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {

// Each "{Command}" in `text` as `labels` name it; without bindings, the command's own name.
std::string named(const std::string& text, const CommandLabels* labels, InputDevice device) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        // Without a '{' this is npos as well, so the one test below ends the loop both for no
        // brace and for an unclosed one; the rest is then copied as it stands.
        const std::size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) break;
        out.append(text, at, open - at);
        const std::string_view command(text.data() + open + 1, close - open - 1);
        const std::string label = labels ? labels->commandLabel(command, device) : "";
        // A command with no label loses only its braces: "Press {Jump}" becomes "Press Jump".
        out += label.empty() ? std::string(command) : label;
        at = close + 1;
    }
    out.append(text, std::min(at, text.size()));
    return out;
}

}  // namespace

std::string DeviceText::textFor(InputDevice device) const {
    switch (device) {
        case InputDevice::Touch:
            return touch;
        case InputDevice::Keys:
        // Only the texts for keys and pad have their commands replaced; the mouse and touch texts
        // are returned with any braces left in.
        case InputDevice::Pad: {
            // Looked up on each call, and the first service found is used; with none, named() gets
            // null and falls back to the commands' own names.
            const auto labels = engine().servicesOf<CommandLabels>();
            return named(device == InputDevice::Keys ? keys : pad,
                         labels.empty() ? nullptr : labels.front(), device);
        }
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
    show(input().lastDevice());
}

void DeviceText::show(InputDevice device) {
    // Every frame, as the keys may have been changed since.
    auto* label = object().get<TextLabel>();
    if (!label) return;
    std::string text = textFor(device);
    // Compared first, so that an unchanged text does not reach setText() on every frame.
    if (text != label->text()) label->setText(std::move(text));
}

}  // namespace engine
