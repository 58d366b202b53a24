// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalClipboard.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool LocalClipboard::copy(std::string_view text) {
    // Without a window (headless, offscreen) SDL has no clipboard to reach.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        Log::warning("clipboard: no window open, nothing copied");
        return false;
    }
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
        Log::warning("clipboard: cannot copy: ", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
