// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace engine {

class Engine;

// The system's clipboard, for text the player takes elsewhere.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Puts `text` on the clipboard; false (with the reason in the log) when it could not.
    virtual bool copy(std::string_view text) = 0;

    // The engine's clipboard: one installed before, or else the system's.
    static Clipboard& of(Engine& engine);
};

}  // namespace engine
