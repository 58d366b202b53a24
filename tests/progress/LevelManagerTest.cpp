// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "progress/LevelManager.h"

using game::LevelManager;

namespace {

// The vector holds floats before it is divided, so nothing is lost to integer division: 120
// becomes about 0.47. Alpha is 255 and ends up as 1.
glm::vec4 rgb(int r, int g, int b) {
    return glm::vec4(r, g, b, 255) / 255.0f;
}

// The smallest engine that gives a registered manager: one scene with one object. The levels are
// built by the time the constructor returns.
struct Catalogue {
    Catalogue() {
        engine.registerScene(
            0, "Menu", [](engine::Scene& s) { s.create("GameController").add<LevelManager>(); });
        engine.loadSceneNow(0);
    }
    // Goes through the registered manager, so the reference must not be used once that manager is
    // destroyed.
    const std::vector<LevelManager::Level>& levels() { return LevelManager::instance->levels; }
    engine::Engine engine;
};

// The expected values are worked out again from the rules for each level, so a single wrong entry
// is reported with its number.
TEST(LevelManager, HoldsFortyLevelsThatFollowTheirBuildingRules) {
    Catalogue catalogue;
    ASSERT_TRUE(LevelManager::instance);
    const auto& levels = catalogue.levels();
    ASSERT_EQ(levels.size(), 40u);
    for (int n = 1; n <= 40; ++n) {
        const auto& level = levels[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_EQ(level.id, n);
        // After level 1 the speed starts at 2400 and gains 100 a level until the cap of 18 steps:
        // level 20 and those above it have 4200.
        EXPECT_EQ(level.enemyInitialVelocity, n == 1 ? 1500 : 2400 + 100 * std::min(n - 2, 18));
        // Level 3 gives 20 and level 40 gives 57; this value has no cap.
        EXPECT_EQ(level.enemyVelocityIncrement, n == 1 ? 10 : n == 2 ? 15 : 17 + n);
        int chance[] = {60, 55, 60};
        int unlock[] = {90, 85, 75};
        // From level 4 on the rate falls by 5 a level, from 55 to its floor of 10 at level 13.
        EXPECT_EQ(level.EnemiesChanceRate, n <= 3 ? chance[n - 1] : std::max(75 - 5 * n, 10));
        // Falls in the same steps, from 65 at level 4 to its floor of 20, also at level 13.
        EXPECT_EQ(level.newEnmiesUnlockRate, n <= 3 ? unlock[n - 1] : std::max(85 - 5 * n, 20));
        // The pieces join without a jump back: level 25 needs 750, level 26 needs 800, level 30
        // needs 1000 and level 31 needs 1100.
        int score = n == 1    ? 100
                    : n == 2  ? 150
                    : n <= 25 ? 125 + 25 * n
                    : n <= 30 ? 750 + 50 * (n - 25)
                              : 1000 + 100 * (n - 30);
        EXPECT_EQ(level.winningScore, score);
        // Colour position (n - 1) mod 9 in all three lists.
        auto at = static_cast<std::size_t>((n - 1) % 9);
        const auto& manager = *LevelManager::instance;
        EXPECT_EQ(level.levelColor, manager.levelAdjustmentColors[at]);
        EXPECT_EQ(level.bloomColor, manager.levelBloomColors[at]);
        EXPECT_EQ(level.environmentColor, manager.levelEnvironmentColors[at]);
    }
}

TEST(LevelManager, ColoursOfTheFirstAndLastLevels) {
    Catalogue catalogue;
    const auto& first = catalogue.levels().front();
    EXPECT_EQ(first.environmentColor, rgb(0, 120, 0));
    EXPECT_EQ(first.bloomColor, rgb(255, 0, 200));
    EXPECT_EQ(first.levelColor, glm::vec4(1.0f));
    // Nine colours are used in turn, so level 10 is back at position 0 and must match level 1 in
    // all three lists.
    const auto& tenth = catalogue.levels()[9];
    EXPECT_EQ(tenth.levelColor, first.levelColor);
    EXPECT_EQ(tenth.bloomColor, first.bloomColor);
    EXPECT_EQ(tenth.environmentColor, first.environmentColor);
    // Level 40 has position 39 mod 9 = 3, the fourth colour of each list.
    const auto& last = catalogue.levels().back();
    EXPECT_EQ(last.environmentColor, rgb(90, 0, 120));
    EXPECT_EQ(last.bloomColor, rgb(215, 0, 255));
    EXPECT_EQ(last.levelColor, rgb(230, 140, 255));
    EXPECT_EQ(last.winningScore, 2000);
    EXPECT_EQ(last.enemyVelocityIncrement, 57);
    // Positions 4 and 5 of the bloom list are the same colour.
    EXPECT_EQ(catalogue.levels()[4].bloomColor, catalogue.levels()[5].bloomColor);
}

TEST(LevelManager, UnknownIdsGiveTheFirstLevel) {
    Catalogue catalogue;
    const auto& manager = *LevelManager::instance;
    // Ids just outside 1 to 40 and far from it fall back to level 1, so a bad id still gives a
    // playable level.
    for (int id : {0, 41, -1, 1000}) EXPECT_EQ(manager.getLevel(id).id, 1) << id;
    EXPECT_EQ(manager.getLevel(40).id, 40);
    // Compares addresses: the lookup returns the entry in the list itself, not a copy.
    EXPECT_EQ(&manager.getLevel(17), &catalogue.levels()[16]);
}

TEST(LevelManager, StarsFromHits) {
    // Indexed by hits: up to two hits keep three stars, the third leaves two, and from the fourth
    // on one star remains.
    int expected[] = {3, 3, 3, 2, 1, 1};
    for (int hits = 0; hits <= 5; ++hits) {
        EXPECT_EQ(LevelManager::starsForHits(hits), expected[hits]) << hits << " hits";
    }
}

TEST(LevelManager, ASecondManagerStaysInertAndALaterOneBuildsTheSameCatalogue) {
    Catalogue catalogue;
    LevelManager* first = LevelManager::instance.get();
    // A copy, because the first manager and its list are destroyed before the comparison.
    auto firstLevels = first->levels;
    auto& second = catalogue.engine.activeScene()->create("Another").add<LevelManager>();
    EXPECT_EQ(LevelManager::instance.get(), first);
    EXPECT_TRUE(second.levels.empty());
    // Still at its start value of -1, since the inert manager never built a level.
    EXPECT_EQ(second.colorCounter, -1);
    // The colour lists are filled even in an inert manager; only the levels are missing.
    EXPECT_EQ(second.levelAdjustmentColors.size(), 9u);
    EXPECT_EQ(first->levels.size(), 40u);
    // The counter moves on by one for each level from -1, so after forty levels it stands at
    // position 3.
    EXPECT_EQ(first->colorCounter, 39 % 9);

    catalogue.engine.destroyImmediate(first->object());
    // Both managers are removed so that the next one can register and build.
    catalogue.engine.destroyImmediate(second.object());
    auto& later = catalogue.engine.activeScene()->create("Later").add<LevelManager>();
    ASSERT_EQ(LevelManager::instance.get(), &later);
    ASSERT_EQ(later.levels.size(), firstLevels.size());
    // Matching colours show that the later manager starts its own colour count again and does not
    // go on from where the first one stopped.
    for (std::size_t i = 0; i < firstLevels.size(); ++i) {
        EXPECT_EQ(later.levels[i].winningScore, firstLevels[i].winningScore);
        EXPECT_EQ(later.levels[i].levelColor, firstLevels[i].levelColor);
    }
}

}  // namespace
