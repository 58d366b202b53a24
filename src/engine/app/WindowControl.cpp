// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/WindowControl.h"

#include "engine/app/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"

namespace engine {

// Passes the fullscreen switch on to the attached window and records the choice in the settings,
// saving only when it changed.
bool WindowControl::fullscreen() const {
    return window_ && window_->fullscreen();
}

void WindowControl::setFullscreen(bool on) {
    if (!window_) return;
    if (window_->fullscreen() != on) window_->setFullscreen(on);
    if (storedKey.empty()) return;
    Settings& settings = engine().settings();
    // Nothing stored reads as 0, so choosing a window then writes nothing.
    if (settings.getInt(storedKey, 0) == (on ? 1 : 0)) return;
    settings.setInt(storedKey, on ? 1 : 0);
    settings.save();
}

}  // namespace engine
