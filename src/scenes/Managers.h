// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/ContentLibrary.h"

namespace engine {
class Scene;
}

namespace game {

// The managers of every scene a player can enter the game through: the manager object
// tagged "GameController" (level catalogue, player data, ads, game services, analytics, the
// comeback reminder), kept alive across scene changes, and the audio service and background
// pictures, which keep themselves. A later scene's copies remove themselves, so the first set
// serves the game.
class Managers {
public:
    static void build(engine::Scene& scene, const ContentLibrary& library);
};

}  // namespace game
