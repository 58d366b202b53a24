// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/LevelManager.h"

#include "engine/core/Assert.h"

namespace game {

// Turns a table of constants into the level catalogue and answers lookups on it. When the first
// manager wakes, LoadLevels walks the rows in order, numbers them from 1 and gives each the next
// set of a repeating colour cycle. The constructor fills the colour lists beforehand, because the
// cycle indexes them. getLevel needs the loaded catalogue, while starsForHits depends on nothing
// but the two thresholds.
engine::Ref<LevelManager> LevelManager::instance;

namespace {

// Maps 0 to 255 onto 0 to 1 with full opacity, so 255 gives 1.0 and 120 gives about 0.47.
glm::vec4 rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, 1.0f};
}

// Holds neither id nor colours, since both follow from a row's position. Inserting or moving a row
// therefore renumbers and recolours the levels after it.
struct Row {
    int enemyInitialVelocity;
    int enemyVelocityIncrement;
    int EnemiesChanceRate;
    int newEnmiesUnlockRate;
    int winningScore;
};

// Levels 1 to 40 in order.
constexpr Row kRows[] = {
    {1500, 10, 60, 90, 100},  {2400, 15, 55, 85, 150},  {2500, 20, 60, 75, 200},
    {2600, 21, 55, 65, 225},  {2700, 22, 50, 60, 250},  {2800, 23, 45, 55, 275},
    {2900, 24, 40, 50, 300},  {3000, 25, 35, 45, 325},  {3100, 26, 30, 40, 350},
    {3200, 27, 25, 35, 375},  {3300, 28, 20, 30, 400},  {3400, 29, 15, 25, 425},
    {3500, 30, 10, 20, 450},  {3600, 31, 10, 20, 475},  {3700, 32, 10, 20, 500},
    {3800, 33, 10, 20, 525},  {3900, 34, 10, 20, 550},  {4000, 35, 10, 20, 575},
    {4100, 36, 10, 20, 600},  {4200, 37, 10, 20, 625},  {4200, 38, 10, 20, 650},
    {4200, 39, 10, 20, 675},  {4200, 40, 10, 20, 700},  {4200, 41, 10, 20, 725},
    {4200, 42, 10, 20, 750},  {4200, 43, 10, 20, 800},  {4200, 44, 10, 20, 850},
    {4200, 45, 10, 20, 900},  {4200, 46, 10, 20, 950},  {4200, 47, 10, 20, 1000},
    {4200, 48, 10, 20, 1100}, {4200, 49, 10, 20, 1200}, {4200, 50, 10, 20, 1300},
    {4200, 51, 10, 20, 1400}, {4200, 52, 10, 20, 1500}, {4200, 53, 10, 20, 1600},
    {4200, 54, 10, 20, 1700}, {4200, 55, 10, 20, 1800}, {4200, 56, 10, 20, 1900},
    {4200, 57, 10, 20, 2000},
};

}  // namespace

LevelManager::Level::Level(int id, int enemyInitialVelocity, int enemyVelocityIncrement,
                           int EnemiesChanceRate, int newEnmiesUnlockRate, int winningScore,
                           glm::vec4 levelColor, glm::vec4 bloomColor, glm::vec4 environmentColor)
    : id(id),
      enemyInitialVelocity(enemyInitialVelocity),
      enemyVelocityIncrement(enemyVelocityIncrement),
      EnemiesChanceRate(EnemiesChanceRate),
      newEnmiesUnlockRate(newEnmiesUnlockRate),
      winningScore(winningScore),
      levelColor(levelColor),
      bloomColor(bloomColor),
      environmentColor(environmentColor) {}

// The three lists run in parallel: entry i of each belongs to the same colour set. They must keep
// equal lengths, as the cycle wraps by the size of levelAdjustmentColors alone and its position
// then indexes the other two.
LevelManager::LevelManager()
    : levelEnvironmentColors{rgb(0, 120, 0),  rgb(120, 0, 0),     rgb(120, 0, 100),
                             rgb(90, 0, 120), rgb(30, 0, 60),     rgb(0, 90, 255),
                             rgb(0, 100, 40), rgb(255, 255, 255), rgb(255, 130, 0)},
      levelBloomColors{rgb(255, 0, 200), rgb(255, 0, 70),  rgb(255, 0, 240),
                       rgb(215, 0, 255), rgb(0, 80, 255),  rgb(0, 80, 255),
                       rgb(0, 255, 80),  rgb(255, 250, 0), rgb(255, 120, 0)},
      levelAdjustmentColors{rgb(255, 255, 255), rgb(255, 145, 145), rgb(255, 140, 210),
                            rgb(230, 140, 255), rgb(145, 145, 255), rgb(145, 235, 255),
                            rgb(145, 255, 185), rgb(225, 255, 140), rgb(255, 170, 70)} {}

void LevelManager::awake() {
    // A second manager stays inert while the first lives.
    if (instance) return;
    instance = engine::Ref<LevelManager>(*this);
    LoadLevels();
}

void LevelManager::LoadLevels() {
    // Clearing or growing the vector invalidates references to its levels, so they may be handed
    // out only once loading is done.
    levels.clear();
    for (const Row& row : kRows) {
        int id = static_cast<int>(levels.size()) + 1;
        // Must come before colorCounter is read, because the call moves the counter to this
        // level's set. On the first load levels 1 and 10 both get position 0, and level 40 gets
        // position 3.
        glm::vec4 levelColor = getNextColor();
        auto at = static_cast<std::size_t>(colorCounter);
        levels.emplace_back(id, row.enemyInitialVelocity, row.enemyVelocityIncrement,
                            row.EnemiesChanceRate, row.newEnmiesUnlockRate, row.winningScore,
                            levelColor, levelBloomColors[at], levelEnvironmentColors[at]);
    }
}

// Starting at -1 makes the first call return entry 0. With nine entries, the call after position 8
// wraps to 0.
glm::vec4 LevelManager::getNextColor() {
    ++colorCounter;
    if (colorCounter >= static_cast<int>(levelAdjustmentColors.size())) colorCounter = 0;
    return levelAdjustmentColors[static_cast<std::size_t>(colorCounter)];
}

const LevelManager::Level& LevelManager::getLevel(int id) const {
    ENGINE_ASSERT(!levels.empty(), "getLevel on a manager without a catalogue");
    for (const Level& level : levels) {
        if (level.id == id) return level;
    }
    // An id outside the catalogue, such as 0 or 41, falls back to the first level instead of
    // failing.
    return levels.front();
}

int LevelManager::starsForHits(int hits) {
    // The stricter limit is tested first: 2 hits give three stars, 3 give two, and 4 or more give
    // one.
    if (hits <= threeStarsHits) return 3;
    if (hits <= twoStarsHits) return 2;
    return 1;
}

}  // namespace game
