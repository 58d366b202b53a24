// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalWebPageOpener.h"

#include <SDL.h>

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "platform/local/ProgramPath.h"

namespace engine {

bool LocalWebPageOpener::open(std::string_view url) {
#ifndef __ANDROID__
    // SDL hands the address to xdg-open in a detached process and reports success as soon
    // as that process starts, so a system without xdg-open would count as a success.
    if (!ProgramPath::found("xdg-open")) {
        Log::warning("web page: cannot open ", url,
                     ": xdg-open is not installed (it comes with xdg-utils)");
        return false;
    }
#endif
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        Log::warning("web page: cannot open ", url, ": ", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
