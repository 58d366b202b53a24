// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalWebPageOpener.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

namespace {

#ifndef __ANDROID__
// SDL hands the address to xdg-open in a detached process and reports success as soon as
// that process starts, so a system without xdg-open would count as a success; look first.
bool launcherOnPath() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            const std::string candidate = std::string(dir) + "/xdg-open";
            if (::access(candidate.c_str(), X_OK) == 0) return true;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}
#endif

}  // namespace

bool LocalWebPageOpener::open(std::string_view url) {
#ifndef __ANDROID__
    if (!launcherOnPath()) {
        Log::warning("web page: cannot open ", url, ": xdg-open is not installed");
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
