/*
 * Passes the fullscreen switch on to the attached window and reads as not fullscreen when there is
 * none.
 */
#include "engine/app/WindowControl.h"

#include "engine/app/Window.h"

namespace engine {

bool WindowControl::fullscreen() const {
    return window_ && window_->fullscreen();
}

void WindowControl::setFullscreen(bool on) {
    // A request for the current state never reaches SDL.
    if (window_ && window_->fullscreen() != on) window_->setFullscreen(on);
}

}  // namespace engine
