// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalAppExit.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

void LocalAppExit::quit() {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    // Without a window (headless, offscreen) there is no event queue and nothing to close.
    if (SDL_PushEvent(&ev) < 0) Log::warning("app exit: no window to close: ", SDL_GetError());
}

}  // namespace engine
