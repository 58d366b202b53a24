// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/Captions.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/ui/TextLabel.h"
#include "frontend/SettingsMenu.h"

namespace game {

namespace {

// Spoken clips in quotes, sounds in brackets, as subtitles write them.
constexpr std::pair<std::string_view, std::string_view> kEffectCaptions[] = {
    {"Ruvelta", "\"Ruvelta!\""},
    {"Lets Go", "\"Let's go!\""},
    {"Combo", "[combo up]"},
    {"StrongCombo", "[combo up]"},
};

}  // namespace

// The way for cue to reach the caption box; the latest Captions to wake replaces an earlier one.
engine::Ref<Captions> Captions::instance;

void Captions::awake() {
    instance = this;
    hide();
}

bool Captions::enabled(const engine::Settings& settings) {
    // A stored choice wins, even a 0. Without one, captions are on only at an effects volume of 0
    // or less, and a volume never stored counts as the default.
    if (settings.hasKey(kSetting)) return settings.getInt(kSetting, 0) != 0;
    return settings.getFloat(SettingsMenu::kEffectsVolume, SettingsMenu::kDefaultVolume) <= 0.0f;
}

std::string_view Captions::forEffect(std::string_view effect) {
    // Names must match exactly, case included. An unlisted effect gives an empty view, which heard
    // takes as nothing to show.
    for (const auto& [name, caption] : kEffectCaptions)
        if (name == effect) return caption;
    return {};
}

void Captions::heard(std::string_view effect) {
    const std::string_view caption = forEffect(effect);
    if (!caption.empty()) cue(caption);
}

void Captions::cue(std::string_view caption) {
    Captions* captions = instance.get();
    if (captions && enabled(captions->settings())) captions->show(caption);
}

void Captions::show(std::string_view caption) {
    // Copies the text, so the caller's view need not outlive the call. A new caption replaces the
    // one on show and restarts its time.
    shown_ = caption;
    shownAt_ = time().realtimeSinceStartup;
    if (engine::TextLabel* label = text.get()) label->setText(shown_);
    if (engine::Object* b = box.get()) b->setActive(true);
}

void Captions::hide() {
    shown_.clear();
    if (engine::TextLabel* label = text.get()) label->setText("");
    if (engine::Object* b = box.get()) b->setActive(false);
}

void Captions::frameStep() {
    // If showSeconds were 2, a caption shown at 10.0 would go in the first frame at 12.0 or later.
    // The empty test keeps hide from running again every frame.
    if (!shown_.empty() && time().realtimeSinceStartup - shownAt_ >= showSeconds) hide();
}

}  // namespace game
