// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/TextField.h"

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {

// Holds a single line of typed text and mirrors it into a label. Each frame the typed characters
// are split at '\b', appended through clean() and erased through eraseLast(); setText() uses the
// same filter. show() rebuilds the label from `text_` and the phase of `blink_`, so it has to run
// after a change to the text or to the caret's state.
constexpr std::uint32_t kReplacement = 0xFFFD;

bool control(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// Belongs to the character before it: a mark, a joiner, a variation selector, a skin tone.
bool attached(std::uint32_t cp) {
    const auto g = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
    return g == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           g == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           g == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || cp == 0x200D ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

}  // namespace

std::string TextField::clean(std::string_view text, std::size_t maxLength) {
    std::string out;
    std::size_t count = 0;
    for (std::uint32_t cp : decodeUtf8(text)) {
        if (count == maxLength) break;
        // The decoder turns broken bytes into U+FFFD, so dropping that value drops them; a genuine
        // U+FFFD goes too. Dropped characters do not count towards the limit.
        if (control(cp) || cp == kReplacement) continue;
        appendUtf8(out, cp);
        ++count;
    }
    return out;
}

void TextField::setText(std::string_view text) {
    text_ = clean(text, maxLength);
    show();
}

void TextField::onEnable() {
    engine().input().setTypingText(true);
    blink_ = 0.0f;
    show();
}

void TextField::onDisable() {
    engine().input().setTypingText(false);
}

void TextField::frameStep() {
    const Input& in = input();
    const std::string& typed = in.typedText();
    const bool changed = !typed.empty() || in.keyPressed(Key::Backspace);
    // Edits in the order typed: "ab\bc" leaves "ac".
    for (std::size_t at = 0; at <= typed.size();) {
        // With no further '\b', find gives npos and the minimum turns that into the end of the
        // text. For "ab\bc", "ab" is added, 'b' is erased, then "c" is added from index 3.
        const std::size_t erase = std::min(typed.find('\b', at), typed.size());
        text_ = clean(text_ + typed.substr(at, erase - at), maxLength);
        if (erase < typed.size()) eraseLast();
        at = erase + 1;
    }
    if (in.keyPressed(Key::Backspace)) eraseLast();
    // The caret stays lit while the player types, then blinks.
    if (changed) blink_ = 0.0f;
    // With 0.5 seconds the period is 1.0: a phase of 0.4 is lit, 0.6 is not.
    const bool wasLit = std::fmod(blink_, 2.0f * blinkSeconds) < blinkSeconds;
    blink_ += time().unscaledDeltaTime;
    const bool lit = std::fmod(blink_, 2.0f * blinkSeconds) < blinkSeconds;
    if (changed || lit != wasLit) show();
}

void TextField::eraseLast() {
    std::vector<std::uint32_t> cps = decodeUtf8(text_);
    // A whole character goes: its marks and tone, and the parts a joiner ties to it.
    while (!cps.empty()) {
        const std::uint32_t last = cps.back();
        cps.pop_back();
        if (attached(last)) continue;
        // A joiner now at the end still ties in what stands before it: for A, U+200D, B the loop
        // takes B, the joiner, then A, and stops.
        if (cps.empty() || cps.back() != 0x200D) break;
    }
    text_.clear();
    for (std::uint32_t cp : cps) appendUtf8(text_, cp);
}

void TextField::show() {
    TextLabel* l = label.get();
    if (!l) return;
    const bool lit = std::fmod(blink_, 2.0f * blinkSeconds) < blinkSeconds;
    l->setText(isActiveAndEnabled() && lit ? text_ + "|" : text_);
}

}  // namespace engine
