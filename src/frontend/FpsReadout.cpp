// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/FpsReadout.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "frontend/SettingsMenu.h"

namespace game {

engine::Ref<FpsReadout> FpsReadout::instance;

// The first readout to wake stays and is carried across scenes; a later copy destroys its own
// object and leaves `instance` alone.
void FpsReadout::awake() {
    if (instance && instance.get() != this) {
        engine().destroy(object());
        return;
    }
    instance = engine::Ref<FpsReadout>(*this);
    engine().keepAcrossScenes(object());
}

void FpsReadout::frameStep() {
    engine::TextLabel* text = label.get();
    if (!text) return;
    // Read from the settings each frame, so the switch needs no call to this class.
    const bool on = SettingsMenu::showFps(settings());
    if (text->object().activeSelf() != on) {
        text->object().setActive(on);
        // Counting restarts on every switch, so the first figure covers only frames since then;
        // until it is ready the label shows dashes.
        elapsed_ = 0.0f;
        frames_ = 0;
        if (on) text->setText("-- FPS");
    }
    if (!on) return;
    ++frames_;
    elapsed_ += time().unscaledDeltaTime;
    // Changed twice a second: a figure that flickers every frame cannot be read.
    if (elapsed_ < interval) return;
    // Divides by the time that really passed, not by `interval`: 31 frames in 0.52 s give 59.6,
    // shown as 60.
    const int fps = static_cast<int>(std::lround(static_cast<float>(frames_) / elapsed_));
    text->setText(std::to_string(fps) + " FPS");
    elapsed_ = 0.0f;
    frames_ = 0;
}

}  // namespace game
