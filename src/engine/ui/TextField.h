// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace engine {

// A one-line text entry. While active it takes the typing (Input::typingText): typed text is
// added at the end, Backspace (a '\b' in the typed text, or the key) takes the last
// character away (with its marks, so a cluster goes whole), and its label shows the text
// with a blinking caret. Control characters and broken UTF-8 never enter, and the text stays
// within `maxLength` characters.
class TextField : public Behaviour {
    ENGINE_COMPONENT(TextField)
public:
    Ref<TextLabel> label;
    // In characters (code points).
    std::size_t maxLength = 32;
    // Real seconds the caret is shown, then hidden.
    float blinkSeconds = 0.5f;

    const std::string& text() const { return text_; }
    // Cleaned as typing is.
    void setText(std::string_view text);

    // `text` with broken UTF-8 and control characters removed, cut to `maxLength` characters.
    static std::string clean(std::string_view text, std::size_t maxLength);

    void onEnable() override;
    void onDisable() override;
    void frameStep() override;

private:
    void show();
    void eraseLast();

    std::string text_;
    float blink_ = 0.0f;
};

}  // namespace engine
