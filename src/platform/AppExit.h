// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {

class Engine;

// Ends the app the way the system's own close would, so everything a clean exit saves
// is saved.
class AppExit {
public:
    virtual ~AppExit() = default;

    // Asks the app to end after this frame.
    virtual void quit() = 0;

    // The engine's app exit: one installed before, or else the window's own close.
    static AppExit& of(Engine& engine);
};

}  // namespace engine
