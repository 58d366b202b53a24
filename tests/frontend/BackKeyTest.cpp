// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "frontend/MenuFixture.h"
#include "scenes/UiKit.h"
#include "services/GPGSIds.h"
#include "services/GooglePlayServices.h"

namespace {

TEST(BackKey, ClosesTheTopPanelFirstThenAsksWhetherToQuit) {
    MenuRun m;
    // The settings panel joins the canvas when it is built; a stand-in here.
    game::UiKit::stretched(m.canvas(), "Settings");
    // All three are open together, and the key is expected to close them from the end of this list
    // to its start.
    for (const char* panel : {"ReviewReminder", "LevelSelector", "Settings"})
        m.at(panel).setActive(true);

    m.back();
    EXPECT_FALSE(m.shown("Settings"));
    EXPECT_TRUE(m.shown("LevelSelector"));
    m.back();
    EXPECT_FALSE(m.shown("LevelSelector"));
    EXPECT_EQ(engine::Camera::main(*m.engine)->object().get<engine::Animator>()->currentState(),
              "Menu Play Clicked Animation Reverse")
        << "closed as its BACK closes it";
    EXPECT_TRUE(m.shown("ReviewReminder"));
    m.back();
    EXPECT_FALSE(m.shown("ReviewReminder"));
    // The press that closes the last panel must not raise the question as well; that takes a
    // further press.
    EXPECT_FALSE(m.shown("Quit Question"));

    m.back();
    EXPECT_TRUE(m.shown("Quit Question"));
    m.back();
    EXPECT_FALSE(m.shown("Quit Question")) << "the key answers NO";
    EXPECT_EQ(m.exit->quits, 0);
    // The question was answered NO by the last press, so it has to be raised again before Yes can
    // be tapped.
    m.back();
    m.tap("Quit Question/Panel/Yes");
    EXPECT_EQ(m.exit->quits, 1);
}

TEST(BackKey, TheNameDialogGoesBeforeTheSettingsAndAnAchievementNoticeCoversNothing) {
    MenuRun m;
    m.loop->runFor(2.0, MenuRun::kDt);
    m.at("Settings").setActive(true);
    m.loop->step(1, MenuRun::kDt);
    m.click("Settings/Panel/Player Name Row/Name Button");
    m.loop->step(1, MenuRun::kDt);
    ASSERT_TRUE(m.shown("Settings/Player Name"));
    // Text input is on while the dialog is open. Cancelling must switch it off again, as checked
    // below, along with closing the dialog but not the settings beneath.
    EXPECT_TRUE(m.engine->input().typingText());
    m.back();
    EXPECT_FALSE(m.shown("Settings/Player Name")) << "cancelled";
    EXPECT_TRUE(m.shown("Settings"));
    EXPECT_FALSE(m.engine->input().typingText());

    game::GooglePlayServices::instance->addAchievement(game::GPGSIds::achievement_baby_steps);
    m.loop->step(10, MenuRun::kDt);
    // The notice must really be showing when the key is pressed, or the check after it would prove
    // nothing. The key then passes it by and closes the settings.
    ASSERT_TRUE(m.engine->find("AchievementToast")->find("Card")->activeInHierarchy());
    m.back();
    EXPECT_FALSE(m.shown("Settings"));
}

TEST(BackKey, AnOpenFolderDialogTakesTheKeyAlone) {
    MenuRun m;
    m.click("Main/Music Button");
    // Opens a panel as well, so that the first press has two things it could close. It must close
    // the dialog, exactly once, and leave the panel to the second press.
    m.at("ReviewReminder").setActive(true);
    m.back();
    EXPECT_FALSE(m.picker->isOpen());
    EXPECT_EQ(m.picker->closes, 1);
    EXPECT_TRUE(m.shown("ReviewReminder"));
    m.back();
    EXPECT_FALSE(m.shown("ReviewReminder"));
}

}  // namespace
