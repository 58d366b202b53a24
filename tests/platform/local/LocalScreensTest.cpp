// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "platform/local/GameScreen.h"
#include "platform/local/LocalAdService.h"
#include "platform/local/LocalGameServices.h"

using namespace engine;
using Result = AdService::ShowResult;

namespace {

// Drives a headless game frame by frame and checks the full-screen panels that the local ad and
// game services put over it: a house ad, a leaderboard and an achievements list. A test asks a
// service to show something, steps the loop so the nodes appear, then reads them by path and sends
// taps or keys. gameClicks tells whether a press got through to the game below. A step is 1/16 s,
// which a float holds exactly, so 16 steps make one second without drift.
constexpr float kDt = 1.0f / 16.0f;

struct Screen : GameScreen {
    Screen() : GameScreen(kDt) {}
    // Taps the middle of an element, or the middle of the screen.
    void tap(const std::string& path = "") {
        glm::vec2 at{540, 960};
        if (!path.empty()) {
            const UiNode* node = engine.service<UiSystem>().nodeOf(*find(path));
            // A failed ASSERT_NE returns from tap only: no press is sent, but the calling test
            // runs on.
            ASSERT_NE(node, nullptr) << path << " is not on screen";
            glm::vec4 b = node->screenBounds();
            // x and y are a corner, z and w the width and height: bounds of {100, 200, 80, 40}
            // give a tap at {140, 220}.
            at = {b.x + b.z / 2, b.y + b.w / 2};
        }
        // Press and release each get a frame of their own, so the UI sees the pointer go down and
        // then up. A tap therefore moves time on by two steps, which counts in the timed tests.
        loop.hold(at);
        loop.step(1, kDt);
        loop.release();
        loop.step(1, kDt);
    }
};

TEST(HouseAdView, CoversTheScreenCountsDownAndOffersCloseAfterTwoSeconds) {
    Screen s;
    auto& ads = s.engine.service<LocalAdService>();
    ads.initialize("id", true);
    s.loop.step(16, kDt);
    std::vector<Result> results;
    ads.show("rewardedVideo", [&](Result r) { results.push_back(r); });
    s.loop.step(1, kDt);
    ASSERT_NE(s.find("HouseAd"), nullptr);
    EXPECT_EQ(s.text("HouseAd/Countdown/Seconds"), "5");
    EXPECT_NE(s.find("HouseAd/Backdrop/TestBadge"), nullptr);
    EXPECT_NE(s.find("HouseAd/Backdrop/Gem"), nullptr) << "the rewarded offer";
    EXPECT_FALSE(s.find("HouseAd/Close")->activeSelf()) << "no close button yet";
    s.tap();
    EXPECT_EQ(s.gameClicks, 0) << "the ad takes every press";
    EXPECT_TRUE(ads.showing());
    // Keys neither outline nor press the button of the game's panel under the ad.
    s.find("Canvas")->add<FocusScope>();
    // One frame for each key, so that no press is merged with the next.
    for (Key k : {Key::Down, Key::Down, Key::Enter}) {
        s.loop.pressKey(k);
        s.loop.step(1, kDt);
    }
    EXPECT_EQ(s.engine.service<UiSystem>().focus().focused(), nullptr);
    EXPECT_EQ(s.gameClicks, 0);

    // The ad has had 1 step after show, 2 in the tap and 3 for the keys. With these 30 that makes
    // 36 steps, or 2.25 s: past the 2 s wait for the close button, and 2.75 s of the 5 are left,
    // shown rounded up as 3.
    s.loop.step(30, kDt);  // just past 2 s on screen
    EXPECT_EQ(s.text("HouseAd/Countdown/Seconds"), "3");
    ASSERT_TRUE(s.find("HouseAd/Close")->activeSelf());
    // The close button has only just become active; the focus is read one frame later.
    s.loop.step(1, kDt);
    const Selectable* focused = s.engine.service<UiSystem>().focus().focused();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->object().name(), "Close") << "the focus moves to the close button";
    s.tap("HouseAd/Close");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], Result::Skipped);
    // The result is in as soon as the tap ends, while the ad's nodes are looked for only after one
    // more frame.
    s.loop.step(1, kDt);
    EXPECT_EQ(s.find("HouseAd"), nullptr);
    EXPECT_EQ(s.gameClicks, 0);
    s.tap();
    EXPECT_EQ(s.gameClicks, 1) << "the game takes presses again";
}

TEST(HouseAdView, LeavesWhenTheAdRunsOutAndSurvivesASceneChange) {
    Screen s;
    auto& ads = s.engine.service<LocalAdService>();
    ads.initialize("id", false);
    s.loop.step(16, kDt);
    // A plain video without a callback: running out must work with nobody waiting for the result.
    ads.show("video", {});
    s.loop.step(1, kDt);
    EXPECT_EQ(s.find("HouseAd/Backdrop/TestBadge"), nullptr);
    EXPECT_EQ(s.find("HouseAd/Backdrop/Gem"), nullptr);
    s.engine.loadScene(0);
    // 41 steps since show are about 2.6 s, well inside the ad's 5 s, so it must still be there
    // after the load.
    s.loop.step(40, kDt);
    ASSERT_NE(s.find("HouseAd"), nullptr) << "still on screen in the new scene";
    // 83 steps in all, about 5.2 s: the ad has run out by itself, with no tap on its close button.
    s.loop.step(42, kDt);
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(s.find("HouseAd"), nullptr);
}

// The Screen base is built before the services reference is bound, so the engine already exists
// when it is asked for the service. The last value of an achievement is its number of steps:
// "steps" needs 3, while "once" has 0 and is reported by percentage.
struct SignedIn : Screen {
    LocalGameServices& services = engine.service<LocalGameServices>();
    SignedIn() {
        services.configure({"board",
                            "High Scores",
                            {{"once", "Once", "Do it once", 0}, {"steps", "Steps", "Do it", 3}}});
        services.activate();
        services.signIn({});
        loop.step(1, kDt);
    }
};

TEST(GameServicesScreen, TheLeaderboardListsTheBestScoresAndCloses) {
    SignedIn s;
    // Reported out of order, so the rows come out right only if the board sorts them, highest
    // first.
    for (int score : {120, 480, 300}) s.services.reportScore(score, "board", {});
    s.services.showLeaderboard();
    s.loop.step(1, kDt);
    EXPECT_EQ(s.text("GameServicesScreen/Title"), "High Scores");
    const std::string rows = "GameServicesScreen/Scroll View/Viewport/Content/";
    EXPECT_EQ(s.text(rows + "Rank 1/Score"), "480");
    EXPECT_EQ(s.text(rows + "Rank 2/Score"), "300");
    EXPECT_EQ(s.text(rows + "Rank 3/Score"), "120");
    EXPECT_EQ(s.text(rows + "Rank 1/Player"), s.services.userName());
    // The day depends on when the test runs, so only the length is checked: ten characters, as in
    // 2026-12-25.
    EXPECT_EQ(s.text(rows + "Rank 1/Date").size(), 10u);
    s.tap("GameServicesScreen/Close");
    // The service's state changes within the tap; the nodes are checked a frame later.
    EXPECT_EQ(s.services.screen(), LocalGameServices::Screen::None);
    s.loop.step(1, kDt);
    EXPECT_EQ(s.find("GameServicesScreen"), nullptr);
    EXPECT_EQ(s.gameClicks, 0);
}

TEST(GameServicesScreen, AchievementsShowTheirProgressAndTheBackKeyCloses) {
    SignedIn s;
    s.services.incrementAchievement("steps", 2, {});
    s.services.reportProgress("once", 100.0, {});
    s.services.showAchievements();
    s.loop.step(1, kDt);
    const std::string rows = "GameServicesScreen/Scroll View/Viewport/Content/";
    EXPECT_EQ(s.text(rows + "steps/Progress"), "2 / 3");
    EXPECT_NEAR(s.find(rows + "steps/Bar/Fill")->get<UiImage>()->fillAmount(), 2.0f / 3.0f, 1e-6f);
    // Only the start of the date is fixed, since the rest depends on the day of the run.
    EXPECT_TRUE(s.text(rows + "once/Progress").starts_with("Unlocked 20"));
    EXPECT_EQ(s.find(rows + "once/Bar"), nullptr);

    s.services.showLeaderboard();  // replaces the open screen
    s.loop.step(1, kDt);
    EXPECT_EQ(s.text("GameServicesScreen/Title"), "High Scores");
    s.loop.pressBack();
    s.loop.step(2, kDt);
    EXPECT_EQ(s.services.screen(), LocalGameServices::Screen::None);
    EXPECT_EQ(s.find("GameServicesScreen"), nullptr);
}

}  // namespace
