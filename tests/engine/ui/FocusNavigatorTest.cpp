// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "frontend/MenuFixture.h"
#include "run/GameRun.h"

namespace {

using engine::Key;

// Drives the keyboard focus through the menu, its panels and the panels of a run, and checks which
// control holds it. walk presses a key, steps one frame so that the key is handled, and asks
// focused for the control's name, which is empty when nothing has the focus. While the highlight
// is hidden, the first arrow or tab key only shows it and the focus stays put, so a first walk
// needs one key more than the moves it makes. Panels take the focus a frame after they open, hence
// the short steps before the checks.
std::string focused(engine::Engine& e) {
    const engine::Selectable* s = e.service<engine::UiSystem>().focus().focused();
    return s ? s->object().name() : "";
}

// Presses each key in turn and notes where the focus went.
std::vector<std::string> walk(engine::Engine& e, engine::HeadlessLoop& loop,
                              std::initializer_list<Key> keys) {
    std::vector<std::string> seen;
    for (Key k : keys) {
        loop.pressKey(k);
        loop.step(1);
        seen.push_back(focused(e));
    }
    return seen;
}

TEST(FocusNavigator, TheMenuStartsOnPlayAndTheArrowsGoToTheNearestButton) {
    MenuRun run;
    engine::Engine& e = *run.engine;
    EXPECT_EQ(focused(e), "Play Button");
    EXPECT_FALSE(e.service<engine::UiSystem>().focus().highlightShown());
    // The first key shows the focus where it is.
    EXPECT_EQ(walk(e, *run.loop, {Key::Down}), std::vector<std::string>{"Play Button"});
    EXPECT_TRUE(e.service<engine::UiSystem>().focus().highlightShown());
    // Settings lies under Daily Challenge; Right crosses to Beat Run, Up leads to Achievements,
    // and Left from there lands on Leaderboard, the button beside it, not back on Daily Challenge.
    EXPECT_EQ(
        walk(e, *run.loop,
             {Key::Down, Key::Down, Key::Down, Key::Down, Key::Up, Key::Right, Key::Up, Key::Left,
              Key::Up, Key::Up, Key::Down}),
        (std::vector<std::string>{"Garage Button", "Leaderboard Button", "Daily Challenge Button",
                                  "Settings Button", "Daily Challenge Button", "Beat Run Button",
                                  "Achievements Button", "Leaderboard Button", "Garage Button",
                                  "Play Button", "Garage Button"}));
    // Tab follows an order of its own: from Garage it goes to Music, where Down went to
    // Leaderboard. TabBack undoes one Tab.
    EXPECT_EQ(walk(e, *run.loop,
                   {Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab,
                    Key::Tab, Key::TabBack}),
              (std::vector<std::string>{"Music Button", "Leaderboard Button", "Achievements Button",
                                        "Settings Button", "Shop Button", "Rewards Button",
                                        "Play Button", "Daily Challenge Button", "Beat Run Button",
                                        "Daily Challenge Button"}));
    // A pointer press hides the highlight again.
    run.tap("Main/Tagline");
    EXPECT_FALSE(e.service<engine::UiSystem>().focus().highlightShown());
}

TEST(FocusNavigator, EnterOpensAPanelOnItsMainActionAndBackReturnsToTheMenu) {
    MenuRun run;
    engine::Engine& e = *run.engine;
    // The first TabBack only shows the highlight on Play; the other three go back through Rewards
    // and Shop to Settings.
    walk(e, *run.loop, {Key::TabBack, Key::TabBack, Key::TabBack, Key::TabBack});
    ASSERT_EQ(focused(e), "Settings Button");
    walk(e, *run.loop, {Key::Enter});
    ASSERT_TRUE(run.shown("Settings"));
    // A panel takes the focus in the frame after it opens.
    run.loop->step(1);
    EXPECT_EQ(focused(e), "QualitySlider");
    // Sideways on a slider moves its value by a twentieth of its range.
    auto* quality = run.at("Settings/Panel/QualitySlider").get<engine::Slider>();
    // The checks compare with the value found here, so they hold for whatever quality was set, as
    // long as it lies at least a twentieth away from both ends.
    const float before = quality->value();
    walk(e, *run.loop, {Key::Right});
    EXPECT_NEAR(quality->value(), before + 0.05f, 1e-4f);
    EXPECT_EQ(walk(e, *run.loop, {Key::Left, Key::Left}),
              (std::vector<std::string>{"QualitySlider", "QualitySlider"}))
        << "the value moves, the focus stays";
    EXPECT_NEAR(quality->value(), before - 0.05f, 1e-4f);
    EXPECT_EQ(walk(e, *run.loop, {Key::Down}), std::vector<std::string>{"MusicVolumeSlider"});
    run.back();
    EXPECT_FALSE(run.shown("Settings"));
    run.loop->step(1);
    EXPECT_EQ(focused(e), "Play Button");
    // The quit question starts on its answer.
    run.back();
    run.loop->step(1);
    EXPECT_EQ(focused(e), "Yes");
}

TEST(FocusNavigator, TheLoseMenuStartsOnItsMainActionAndGoesDownItsRows) {
    run_test::GameRun run(2);
    run.frames(30);
    run.player().End();
    run.frames(240);
    engine::Object& lose = *run.engine.find("Canvas")->find("LoseMenu");
    ASSERT_TRUE(lose.activeInHierarchy());
    EXPECT_EQ(focused(run.engine), "RestartButton");
    // The expected rows, one per Down: the first Down only shows the highlight on Restart, and
    // Home stands twice because Down on the last row stays there. With the reward row on offer
    // that makes four presses, without it three.
    std::vector<std::string> down{"RestartButton"};
    if (lose.find("TripleGemsReward")->activeSelf()) down.push_back("TripleGemsReward");
    down.push_back("HomeButton");
    down.push_back("HomeButton");
    std::vector<std::string> seen{walk(run.engine, run.loop, {Key::Down}).front()};
    for (std::size_t i = 1; i < down.size(); ++i)
        seen.push_back(walk(run.engine, run.loop, {Key::Down}).front());
    EXPECT_EQ(seen, down);
    EXPECT_EQ(walk(run.engine, run.loop, {Key::Right}), std::vector<std::string>{"ShopButton"});
    // The shop opens over it on its first tile; back closes the shop only.
    walk(run.engine, run.loop, {Key::Enter});
    engine::Object& shop = *run.engine.find("Canvas")->find("Shop");
    ASSERT_TRUE(shop.activeInHierarchy());
    run.frames(1);
    EXPECT_EQ(focused(run.engine), "PurchaseableItem(Clone)");
    run.loop.pressBack();
    run.frames(60);
    EXPECT_FALSE(shop.activeInHierarchy());
    EXPECT_TRUE(lose.activeInHierarchy());
    EXPECT_EQ(run.engine.activeScene()->index(), game::kGameScene);
    // The focus comes back to the main action of the lose menu, not to the ShopButton that opened
    // the shop.
    EXPECT_EQ(focused(run.engine), "RestartButton");
    // In the run the arrows steer: nothing is focused there.
    run_test::GameRun running(2);
    running.frames(30);
    EXPECT_EQ(focused(running.engine), "");
    EXPECT_FALSE(running.engine.service<engine::UiSystem>().focusPanelShown());
}

TEST(FocusNavigator, ThePauseMenuStartsOnResumeAndItsLevelListGoesBackToIt) {
    run_test::GameRun run(2);
    run.frames(30);
    run.loop.pressKey(Key::Pause);
    run.frames(2);
    ASSERT_TRUE(run.game().pauseMenu->activeSelf());
    EXPECT_EQ(focused(run.engine), "Resume");
    // The Pause key did not show the highlight, so the first Down still stays on Resume and three
    // more reach Menu.
    EXPECT_EQ(walk(run.engine, run.loop, {Key::Down, Key::Down, Key::Down, Key::Down}),
              (std::vector<std::string>{"Resume", "Restart", "Levels", "Menu"}));
    walk(run.engine, run.loop, {Key::Up, Key::Enter});
    engine::Object& selector = *run.engine.find("Canvas")->find("LevelSelector");
    ASSERT_TRUE(selector.activeInHierarchy());
    run.frames(2);
    EXPECT_EQ(focused(run.engine), "LevelButton(Clone)");
    // Back closes the list, not the pause menu; then it resumes.
    run.loop.pressBack();
    run.frames(2);
    EXPECT_FALSE(selector.activeInHierarchy());
    EXPECT_TRUE(run.game().pauseMenu->activeSelf());
    EXPECT_EQ(focused(run.engine), "Resume");
    run.loop.pressBack();
    run.frames(1);
    EXPECT_FALSE(run.game().pauseMenu->activeSelf());
    EXPECT_GT(run.engine.time().timeScale, 0.0f);
}

TEST(FocusNavigator, AListScrollsToKeepTheFocusedEntryInView) {
    MenuRun run;
    engine::Engine& e = *run.engine;
    game::DataManager::instance->playerData.unlockedLevel = 40;
    run.click("Main/Play Button");
    run.loop->step(180);
    ASSERT_TRUE(run.shown("LevelSelector"));
    auto* list = run.at("LevelSelector/Scroll View").get<engine::ScrollView>();
    EXPECT_EQ(list->scrollOffset(), 0.0f);
    // Down the first column to the eighth row of ten.
    for (int i = 0; i < 8; ++i) walk(e, *run.loop, {Key::Down});
    ASSERT_EQ(focused(e), "LevelButton(Clone)");
    const engine::UiNode* focus = e.service<engine::UiSystem>().nodeOf(
        e.service<engine::UiSystem>().focus().focused()->object());
    const engine::UiNode* view =
        e.service<engine::UiSystem>().nodeOf(run.at("LevelSelector/Scroll View/Viewport"));
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_GT(list->scrollOffset(), 0.0f);
    // Bounds count y from the bottom of the screen, so this asks that the entry's lower edge is
    // not under the viewport's, give or take a pixel. Going down, that is the edge that would be
    // cut off.
    EXPECT_GE(focus->screenBounds().y, view->screenBounds().y - 1.0f);
    // Enter starts the focused level.
    walk(e, *run.loop, {Key::Enter});
    run.loop->step(120);
    EXPECT_EQ(run.scene(), game::kGameScene);
}

TEST(FocusNavigator, TheCornerButtonsLieAbovePlayAndOpenTheirScreensOnTheirMainActions) {
    MenuRun run;
    engine::Engine& e = *run.engine;
    walk(e, *run.loop, {Key::Up});
    // Shop and Rewards form the top row: Up and Left on Shop and Right on Rewards find nothing
    // further and leave the focus alone. Down from either leads to Play.
    EXPECT_EQ(
        walk(e, *run.loop,
             {Key::Up, Key::Up, Key::Right, Key::Right, Key::Down, Key::Up, Key::Left, Key::Down}),
        (std::vector<std::string>{"Shop Button", "Shop Button", "Rewards Button", "Rewards Button",
                                  "Play Button", "Shop Button", "Shop Button", "Play Button"}));
    walk(e, *run.loop, {Key::Up, Key::Enter});
    ASSERT_TRUE(run.shown("Shop"));
    run.loop->step(1);
    // Compares the object itself, since a name could be shared by several items.
    EXPECT_EQ(&e.service<engine::UiSystem>().focus().focused()->object(),
              &run.at("Shop/Items").child(0));
    run.back();
    ASSERT_FALSE(run.shown("Shop"));
    run.loop->step(1);
    EXPECT_EQ(focused(e), "Play Button");
    // No key is spent on the highlight here: it stayed on while the shop was open, so Up moves to
    // Shop and Right to Rewards at once.
    walk(e, *run.loop, {Key::Up, Key::Right, Key::Enter});
    ASSERT_TRUE(run.shown("DailyRewards"));
    run.loop->step(1);
    EXPECT_EQ(focused(e), "Claim") << "a fresh record has its first day to claim";
}

}  // namespace

// A key press that grows the interface leaves the pressed control in view of its scrolling
// panel, so the player still sees where the focus is.
TEST(FocusNavigator, TheControlAKeyPressedStaysInViewWhenTheInterfaceGrows) {
    MenuRun run;
    engine::Engine& e = *run.engine;
    e.input().setScreenSize({800, 600});
    walk(e, *run.loop, {Key::TabBack, Key::TabBack, Key::TabBack, Key::TabBack, Key::Enter});
    run.loop->step(1);
    engine::Object& scale = run.at("Settings/Panel/Interface Scale/Button");
    auto& ui = e.service<engine::UiSystem>();
    // Matches by address because the object is named just Button, which does not tell which
    // setting it belongs to.
    auto onScale = [&] {
        const engine::Selectable* s = ui.focus().focused();
        return s && &s->object() == &scale;
    };
    // Stops as soon as the button has the focus; the limit of 20 keeps a focus that never arrives
    // from looping for ever, and the assertion below then fails.
    for (int i = 0; i < 20 && !onScale(); ++i) walk(e, *run.loop, {Key::Down});
    ASSERT_TRUE(onScale());
    walk(e, *run.loop, {Key::Enter, Key::Enter});
    run.loop->step(2);
    ASSERT_FLOAT_EQ(ui.interfaceScale(), 1.5f);
    const engine::UiNode* node = ui.nodeOf(scale);
    ASSERT_NE(node, nullptr);
    const glm::vec4 b = node->screenBounds();
    // Bounds hold x, y, width and height, so b.y is the lower edge and b.y + b.w the upper one;
    // both must lie within the 600 pixels set above.
    EXPECT_GE(b.y, 0.0f);
    EXPECT_LE(b.y + b.w, 600.0f);
}
