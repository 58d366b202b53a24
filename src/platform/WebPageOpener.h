// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace engine {

class Engine;

// Opens a web address in the system's browser (the game's store page).
class WebPageOpener {
public:
    virtual ~WebPageOpener() = default;

    // Hands `url` to the system; false (with the reason in the log) when it could not.
    virtual bool open(std::string_view url) = 0;

    // The engine's web page opener: one installed before, or else the system's.
    static WebPageOpener& of(Engine& engine);
};

}  // namespace engine
