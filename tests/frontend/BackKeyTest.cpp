/*
 * Sends the back key to the real menu, one press at a time, and checks which single thing answers
 * it: the folder dialog, an open panel, or the quit question when nothing else is open.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "frontend/MenuFixture.h"
#include "scenes/UiKit.h"

namespace {

TEST(BackKey, ClosesTheTopPanelFirstThenAsksWhetherToQuit) {
    MenuRun m;
    // The settings panel joins the canvas when it is built; a stand-in here.
    game::UiKit::stretched(m.canvas(), "Settings");
    // All three are open at once, so a press that closed more than one would show.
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
    // The press that closes the last panel must not also raise the question.
    EXPECT_FALSE(m.shown("Quit Question"));

    m.back();
    EXPECT_TRUE(m.shown("Quit Question"));
    m.back();
    EXPECT_FALSE(m.shown("Quit Question")) << "the key answers NO";
    EXPECT_EQ(m.exit->quits, 0);
    // Raises the question again, since the press before dismissed it and Yes must be on screen to
    // be tapped.
    m.back();
    m.tap("Quit Question/Panel/Yes");
    EXPECT_EQ(m.exit->quits, 1);
}

TEST(BackKey, AnOpenFolderDialogTakesTheKeyAlone) {
    MenuRun m;
    m.click("Main/Music Button");
    m.at("ReviewReminder").setActive(true);
    m.back();
    EXPECT_FALSE(m.picker->isOpen());
    // Only close() raises this count, so the key cancelled the dialog and no folder was chosen.
    EXPECT_EQ(m.picker->closes, 1);
    EXPECT_TRUE(m.shown("ReviewReminder"));
    m.back();
    EXPECT_FALSE(m.shown("ReviewReminder"));
}

}  // namespace
