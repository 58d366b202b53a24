// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

// The back key (Escape on a desktop) in the menu: it closes the top-most open panel, and
// at the menu's top level asks whether to quit.
class BackKey : public engine::Behaviour {
    ENGINE_COMPONENT(BackKey)
public:
    struct Panel {
        // A child of `canvas`; panels that are not built are skipped.
        std::string name;
        // Path under the panel of the control that closes it, pressed as a player would;
        // "" hides the panel instead.
        std::string closeButton;
    };

    // The menu's canvas, which holds the panels.
    engine::Ref<engine::Object> canvas;
    // In building order: a later panel lies over an earlier one.
    std::vector<Panel> panels;
    // The "Quit?" question under `canvas`; it should be the last of `panels` too.
    std::string quitQuestion;

    BackKey();

    void frameStep() override;

    // What one press of the back key does.
    void Back();
    // The question's YES: the app ends as if its window were closed.
    void Quit();

private:
    // A screen drawn over the menu (an ad, the game-services screens) takes the key itself.
    bool covered() const;
};

}  // namespace game
