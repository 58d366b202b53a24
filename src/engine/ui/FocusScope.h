// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;

// Marks a panel whose controls the keys and a gamepad move through while it is the one in
// front (the top-most shown). Controls under it belong to it, unless a panel nested inside
// holds them.
class FocusScope final : public Component {
    ENGINE_COMPONENT(FocusScope)
public:
    // The panel's main action, focused whenever the panel opens: the first shown control
    // that is one of these objects or lies under one (a list filled at run time).
    std::vector<Ref<Object>> mainActions;
    // Set by the panel to send the focus back to its main action though the player moved it
    // (the panel now shows another list); the focus clears it.
    bool refocus = false;
    // Keys the panel's own behaviour answers (a turntable's arrows): the focus neither moves
    // nor presses with them.
    KeySet ownKeys;
};

}  // namespace engine
