// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/InterfaceScaleChoice.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "music/AudioManager.h"

namespace game {

namespace {

constexpr float kStep = 0.25f;
constexpr float kLargest = 1.5f;

}  // namespace

InterfaceScaleChoice::InterfaceScaleChoice() {
    method("Next", &InterfaceScaleChoice::Next);
}

// Reads the scale again at each opening, in case it changed while the panel was closed.
void InterfaceScaleChoice::onEnable() {
    show();
}

void InterfaceScaleChoice::Next() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect("Button Click");
    auto& ui = engine().service<engine::UiSystem>();
    // The 0.01 allows for rounding in the sum: 1.25 + 0.25 = 1.5 is within 1.51 and is taken,
    // while 1.5 + 0.25 = 1.75 is past it and wraps to 1.
    const float next =
        ui.interfaceScale() + kStep > kLargest + 0.01f ? 1.0f : ui.interfaceScale() + kStep;
    ui.setInterfaceScale(next);
    // Stores the scale the UiSystem reports after the change, so the setting matches what is in
    // force.
    settings().setFloat(engine::UiSystem::kInterfaceScaleSetting, ui.interfaceScale());
    show();
}

// Rounds instead of cutting off, so a product just under a whole number does not lose a percent.
std::string InterfaceScaleChoice::percent(float scale) {
    return std::to_string(static_cast<int>(std::lround(scale * 100.0f))) + "%";
}

void InterfaceScaleChoice::show() {
    if (valueText)
        valueText->setText(percent(engine().service<engine::UiSystem>().interfaceScale()));
}

}  // namespace game
