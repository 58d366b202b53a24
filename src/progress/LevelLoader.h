// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Object;
}

namespace game {

// The level selector: one button per level of the catalogue, coloured by the level's state
// and showing the stars of its last completion; a press on an unlocked level plays it.
class LevelLoader : public engine::Behaviour {
    ENGINE_COMPONENT(LevelLoader)
public:
    // The clip of a level button's animation player that a refused press plays.
    static constexpr const char* kLockedShake = "Locked Shake";

    // One level button: a child "Text", an image, a button, "Stars" with "Star 1" to
    // "Star 3", each holding an inactive filled "Star", and an inactive "Lock" shown on
    // locked levels.
    engine::Ref<engine::Object> LevelButton;
    // A button's colour by its level's state; the scene gives them its palette.
    glm::vec4 nextColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    glm::vec4 passedColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 lockedColor{1.0f, 0.0f, 0.0f, 1.0f};
    // Locked levels that ask for a thousand points or more.
    glm::vec4 lockedHardColor{0.0f, 1.0f, 1.0f, 1.0f};

    void start() override;
    void onButtonClick(int levelId);
    engine::Routine InitializeGame();
    // Rebuilds the buttons when they have been built before.
    void Reload();

private:
    void build();
    glm::vec4 buttonColor(int levelId, int winningScore, int unlockedLevel) const;
    // Plays the refusal on the level's button.
    void shake(int levelId);

    // The buttons of the last build, by level id.
    std::vector<std::pair<int, engine::Ref<engine::Object>>> buttons_;
};

}  // namespace game
