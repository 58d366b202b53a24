// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "music/AudioManager.h"
#include "platform/TempDataDir.h"
#include "progress/DataManager.h"
#include "progress/LevelLoader.h"
#include "progress/PlayerDataFile.h"
#include "run/Game.h"
#include "scenes/SceneCatalog.h"

namespace {

// Degrees the element is turned by.
float tilt(const engine::Object& o) {
    // For a unit quaternion w is the cosine of half the angle: w = 0.966 gives 2 x 15 = 30
    // degrees. The sign is dropped because q and -q are the same rotation, and the cap at 1 keeps
    // a rounding error from making acos return NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(o.localRotation().w))));
}

// The selector inside the real game scene.
struct Selector {
    // Declared first and so destroyed last, after the engine that uses the folder.
    TempDataDir dir;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessLoop> loop;

    // The record can only be prepared once the scene is loaded, since the store lives in it, and
    // must be ready before the list is built in open().
    explicit Selector(std::function<void(game::PlayerData&)> prepare = {}) {
        engine = std::make_unique<engine::Engine>(dir.config());
        game::registerScenes(*engine);
        engine->loadSceneNow(2);
        if (prepare) prepare(game::DataManager::instance->playerData);
        loop = std::make_unique<engine::HeadlessLoop>(*engine);
        loop->step(2);
    }
    // The loop was built on the engine, so it has to go first.
    ~Selector() {
        loop.reset();
        engine.reset();
    }
    engine::Object& panel() const { return *engine->find("Canvas")->find("LevelSelector"); }
    engine::Object& content() const { return *panel().find("Scroll View/Viewport/Content"); }
    // Showing the panel is what triggers the build, and the frame after it lets the build run.
    // Buttons can be looked up only after this.
    void open() {
        panel().setActive(true);
        loop->step(1);
    }
    // Relies on the buttons being children in level order: level 1 is child 0. Levels start at 1,
    // as 0 would wrap to a huge index.
    engine::Object& button(int level) const {
        return content().child(static_cast<std::size_t>(level - 1));
    }
    glm::vec4 color(int level) const { return button(level).get<engine::UiImage>()->color(); }
    // The colours of the four states, as the scene gave them.
    const game::LevelLoader& loader() const { return *content().get<game::LevelLoader>(); }
    glm::vec4 next() const { return loader().nextColor; }
    glm::vec4 passed() const { return loader().passedColor; }
    glm::vec4 locked() const { return loader().lockedColor; }
    glm::vec4 lockedHard() const { return loader().lockedHardColor; }
    // Which filled stars a level's button shows.
    std::array<bool, 3> stars(int level) const {
        std::array<bool, 3> lit{};
        for (int k = 0; k < 3; ++k)
            lit[static_cast<std::size_t>(k)] =
                button(level).find("Stars/Star " + std::to_string(k + 1) + "/Star")->activeSelf();
        return lit;
    }
    // A sound can have several sources, and one that is playing is enough; empty entries are
    // skipped.
    bool errorPlayed() const {
        for (const auto& s : game::AudioManager::instance->soundEffectsList)
            if (s->name == "Error")
                for (const auto& v : s->sources)
                    if (v && v->isPlaying()) return true;
        return false;
    }
};

TEST(LevelLoader, AFreshRecordShowsLevelOneNextAndTheRestLocked) {
    Selector s;
    EXPECT_EQ(s.content().childCount(), 0u) << "built only once shown";
    s.open();
    ASSERT_EQ(s.content().childCount(), 40u);
    EXPECT_EQ(s.button(1).find("Text")->get<engine::TextLabel>()->text(), "Level 1");
    EXPECT_EQ(s.button(40).find("Text")->get<engine::TextLabel>()->text(), "Level 40");
    // The four colours must differ from each other, or a button in the wrong state would still
    // pass the checks below.
    const glm::vec4 states[] = {s.next(), s.passed(), s.locked(), s.lockedHard()};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) EXPECT_NE(states[a], states[b]) << "states " << a << b;
    EXPECT_EQ(s.color(1), s.next());
    // Locked levels change to the harder colour at 30, so both sides of that border are covered.
    for (int level = 2; level <= 29; ++level) EXPECT_EQ(s.color(level), s.locked()) << level;
    for (int level = 30; level <= 40; ++level) EXPECT_EQ(s.color(level), s.lockedHard()) << level;
    for (int level = 1; level <= 40; ++level) {
        EXPECT_EQ(s.stars(level), (std::array<bool, 3>{false, false, false})) << level;
        // Only level 1 is without a lock on a fresh record.
        EXPECT_EQ(s.button(level).find("Lock")->activeSelf(), level > 1) << level;
    }
}

TEST(LevelLoader, StarsFollowTheHitsOfTheLastCompletion) {
    Selector s([](game::PlayerData& d) {
        d.unlockedLevel = 5;
        // Entry 0 belongs to level 1. The hits 3, 0, 5, 2 give 2, 3, 1 and 3 stars.
        for (int hits : {3, 0, 5, 2}) d.levelHits.push_back(hits);
    });
    s.open();
    EXPECT_EQ(s.color(1), s.passed());
    EXPECT_EQ(s.color(4), s.passed());
    EXPECT_EQ(s.color(5), s.next());
    EXPECT_EQ(s.stars(1), (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(s.stars(2), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(s.stars(3), (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(s.stars(4), (std::array<bool, 3>{true, true, true}));
    // Level 5 is open but has no entry yet, and a missing entry must not be read as 0 hits, which
    // would show three stars.
    EXPECT_EQ(s.stars(5), (std::array<bool, 3>{false, false, false}));
}

TEST(LevelLoader, AfterTheLastLevelEveryButtonIsGreen) {
    // 41 is one past the last level, so no button is the next one. The list of hits stays empty
    // here: the colour follows the unlocked level alone.
    Selector s([](game::PlayerData& d) { d.unlockedLevel = 41; });
    s.open();
    for (int level = 1; level <= 40; ++level) EXPECT_EQ(s.color(level), s.passed()) << level;
}

TEST(LevelLoader, ALockedLevelOnlyPlaysTheErrorSound) {
    Selector s([](game::PlayerData& d) {
        d.unlockedLevel = 3;
        // Set to something other than the clicked level, so a refused click that still changed it
        // would be noticed.
        d.currentLevel = 2;
    });
    s.open();
    s.button(5).get<engine::Button>()->click();
    EXPECT_TRUE(s.errorPlayed());
    EXPECT_EQ(game::DataManager::instance->playerData.currentLevel, 2);
    EXPECT_FALSE(s.engine->service<engine::UiSystem>().busyIndicatorShown());
    // The refused tile shakes, on real time as the run's selector opens over a paused game,
    // and comes to rest; the others stay still.
    game::Game::instance->Pause();
    EXPECT_TRUE(
        s.button(5).get<engine::AnimationPlayer>()->isPlaying(game::LevelLoader::kLockedShake));
    EXPECT_FALSE(s.button(4).get<engine::AnimationPlayer>()->isPlaying());
    // Six frames land in the middle of the shake and sixty more lie past its end, so changing the
    // clip's length or swing can move these limits.
    s.loop->step(6);
    EXPECT_GT(tilt(s.button(5)), 1.0f);
    s.loop->step(60);
    EXPECT_LT(tilt(s.button(5)), 0.01f);
}

TEST(LevelLoader, AnUnlockedLevelIsSavedAndStartedThroughTheController) {
    Selector s([](game::PlayerData& d) { d.unlockedLevel = 3; });
    s.open();
    // Kept only to compare addresses after the reload; the object behind it is gone by then.
    game::Game* before = game::Game::instance.get();
    s.button(3).get<engine::Button>()->click();
    EXPECT_TRUE(s.engine->service<engine::UiSystem>().busyIndicatorShown());
    // Read before another frame runs, so the click itself must have written the file.
    auto saved = game::PlayerDataFile::load(s.dir.path / "playerData.dat");
    EXPECT_EQ(saved.data.currentLevel, 3) << "saved before the scene reloads";
    // Enough frames for the scene to load again and for the busy indicator to go away.
    s.loop->step(30);
    ASSERT_TRUE(game::Game::instance);
    EXPECT_NE(game::Game::instance.get(), before);
    EXPECT_EQ(game::Game::instance->currentLevel.id, 3);
    EXPECT_FALSE(s.engine->service<engine::UiSystem>().busyIndicatorShown());
}

TEST(LevelLoader, CompletionRebuildsABuiltListAndLeavesAnUnbuiltOneAlone) {
    {
        Selector s;
        // The panel was never opened, so a reload has no list to refresh and must not build one
        // early.
        s.content().get<game::LevelLoader>()->Reload();
        EXPECT_EQ(s.content().childCount(), 0u);
    }
    Selector s;
    s.open();
    // The list is built but hidden, as it is during a run, and the completion must still refresh
    // it.
    s.panel().setActive(false);
    game::Game& game = *game::Game::instance;
    // Level 1 is put one point short of its goal with the score timer well advanced, so two frames
    // are enough to complete it through the game's own path.
    game.score = game.currentLevel.winningScore - 1;
    game.scoreTimer = 0.33f;
    s.loop->step(2);
    ASSERT_EQ(s.content().childCount(), 40u) << "old buttons gone at the end of the frame";
    EXPECT_EQ(s.color(1), s.passed());
    EXPECT_EQ(s.color(2), s.next());
    // The run was completed without a hit, which earns all three stars.
    EXPECT_EQ(s.stars(1), (std::array<bool, 3>{true, true, true}));
}

}  // namespace
