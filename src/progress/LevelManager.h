// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// The fixed catalogue of the 40 levels, built in code when the manager wakes up.
class LevelManager : public engine::Behaviour {
    ENGINE_COMPONENT(LevelManager)
public:
    // One level; other code keeps references to these and never changes them.
    struct Level {
        Level(int id, int enemyInitialVelocity, int enemyVelocityIncrement, int EnemiesChanceRate,
              int newEnmiesUnlockRate, int winningScore, glm::vec4 levelColor, glm::vec4 bloomColor,
              glm::vec4 environmentColor);

        int id;
        // Traffic speed at the start of a run, in traffic speed units.
        int enemyInitialVelocity;
        // Added to the traffic speed at every speed step of the spawner.
        int enemyVelocityIncrement;
        // Score points per extra chance in 40 of a special car.
        int EnemiesChanceRate;
        // Score points per additional kind of special car.
        int newEnmiesUnlockRate;
        int winningScore;
        // Colour filter of the whole image, glow tint, base colour of the scenery.
        glm::vec4 levelColor;
        glm::vec4 bloomColor;
        glm::vec4 environmentColor;
    };

    static engine::Ref<LevelManager> instance;
    // A completed level earns three stars with at most this many hits, two with at most
    // twoStarsHits, one otherwise.
    static constexpr int threeStarsHits = 2;
    static constexpr int twoStarsHits = 3;

    std::vector<Level> levels;
    std::vector<glm::vec4> levelEnvironmentColors;
    std::vector<glm::vec4> levelBloomColors;
    std::vector<glm::vec4> levelAdjustmentColors;
    // Position in the colour lists of the set handed out last.
    int colorCounter = -1;

    LevelManager();

    void awake() override;
    void LoadLevels();
    // Advances the colour cycle and returns the level colour at the new position.
    glm::vec4 getNextColor();
    // The level whose id is `id`, else level 1.
    const Level& getLevel(int id) const;
    // Stars earned by a completed level with `hits` hits.
    static int starsForHits(int hits);
};

}  // namespace game
