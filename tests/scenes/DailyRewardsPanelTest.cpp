// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/OffscreenLoop.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "frontend/MenuFixture.h"
#include "platform/DailyRewards.h"
#include "platform/IsoTime.h"
#include "progress/DataManager.h"
#include "scenes/DailyRewardsPanel.h"
#include "scenes/RunPictures.h"

using engine::DailyRewards;
using namespace std::chrono;

namespace {

// The stored state of a player whose last claim was `ago` and `day`.
std::function<void(engine::Settings&)> claimed(system_clock::duration ago, int day) {
    // Both values are captured by copy, as the function is called after claimed() has returned.
    // The clock is read at that call, so `ago` counts from the moment the settings are written.
    return [ago, day](engine::Settings& s) {
        s.setString(DailyRewards::kLastRewardTime,
                    engine::IsoTime::local(system_clock::now() - ago));
        s.setInt(DailyRewards::kLastReward, day);
    };
}

std::string text(MenuRun& m, const std::string& path) {
    return m.at(path).get<engine::TextLabel>()->text();
}

TEST(DailyRewardsPanel, TheBadgedButtonOpensTheCalendarAndTheClaimPaysTheLastDay) {
    // Thirty hours after day 6 the next claim is open, and it is day 7, worth 500.
    MenuRun m(claimed(hours(30), 6));
    EXPECT_TRUE(m.shown("Main/Rewards Button/Badge"));
    EXPECT_FALSE(m.shown("DailyRewards"));
    m.tap("Main/Rewards Button");
    ASSERT_TRUE(m.shown("DailyRewards"));
    EXPECT_EQ(text(m, "DailyRewards/Panel/Message"), "You can claim your reward!");
    EXPECT_EQ(text(m, "DailyRewards/Panel/Day 7/Label"), "Day 7");
    EXPECT_EQ(text(m, "DailyRewards/Panel/Day 7/Amount"), "500");

    // The balance and the sound count are read before the claim, so the checks below compare
    // differences and do not depend on what the player started with.
    const int gems = game::DataManager::instance->playerData.Gems;
    const int sounds = m.plays("Store Open");
    m.tap("DailyRewards/Panel/Claim");
    EXPECT_EQ(game::DataManager::instance->playerData.Gems, gems + 500);
    EXPECT_EQ(m.plays("Store Open"), sounds + 1);
    EXPECT_EQ(text(m, "DailyRewards/Panel/Result"), "You got 500 gems!");
    // Only hours and minutes are compared, since the seconds run on. A wait of 24 hours shows
    // 23:59 as soon as a moment has passed, and the check holds for the first minute after the
    // claim.
    EXPECT_TRUE(text(m, "DailyRewards/Panel/Message").starts_with("Come back in 23:59:"))
        << text(m, "DailyRewards/Panel/Message");
    EXPECT_FALSE(m.shown("DailyRewards/Panel/Claim"));
    EXPECT_FALSE(m.shown("Main/Rewards Button/Badge"));
    // The claim must reach the stored settings too: the amount, and day 7 in place of the 6 that
    // claimed() wrote.
    EXPECT_EQ(m.reread().getInt("MY_REWARD_KEY"), 500);
    EXPECT_EQ(m.reread().getInt(DailyRewards::kLastReward), 7);

    m.back();
    EXPECT_FALSE(m.shown("DailyRewards"));
    EXPECT_FALSE(m.shown("Quit Question")) << "back closes the calendar first";
}

TEST(DailyRewardsPanel, TooEarlyTheCalendarCountsDownAndMarksTheStreak) {
    // With 23 of the 24 hours gone, an hour less the moments since the start is left, hence 00:59.
    // Day 2 is the last one claimed, so its mark shows and day 3 has none.
    MenuRun m(claimed(hours(23), 2));
    EXPECT_FALSE(m.shown("Main/Rewards Button/Badge"));
    m.tap("Main/Rewards Button");
    EXPECT_TRUE(text(m, "DailyRewards/Panel/Message").starts_with("Come back in 00:59:"))
        << text(m, "DailyRewards/Panel/Message");
    EXPECT_FALSE(m.shown("DailyRewards/Panel/Claim"));
    EXPECT_TRUE(m.shown("DailyRewards/Panel/Day 2/Claimed"));
    EXPECT_FALSE(m.shown("DailyRewards/Panel/Day 3/Claimed"));
    m.tap("DailyRewards/Panel/Close");
    EXPECT_FALSE(m.shown("DailyRewards"));
}

// Gives the bare object name, not its path, and an empty string when nothing has the focus, so a
// lost focus shows up as a failed comparison.
std::string focused(MenuRun& m) {
    const engine::Selectable* s = m.engine->service<engine::UiSystem>().focus().focused();
    return s ? s->object().name() : "";
}

// The key is only queued for the loop; the step after it lets the interface act on it before the
// caller checks the result.
void press(MenuRun& m, engine::Key key) {
    m.loop->pressKey(key);
    m.loop->step(1);
}

TEST(DailyRewardsPanel, TheFocusStartsOnTheClaimWhileOneWaitsAndOnCloseOtherwise) {
    // Thirty hours after day 2 the claim for day 3 is open, which pays 100.
    MenuRun m(claimed(hours(30), 2));
    m.tap("Main/Rewards Button");
    m.loop->step(1);
    EXPECT_EQ(focused(m), "Claim");
    press(m, engine::Key::Down);
    // Two presses down must end on Close without wrapping round to Claim, and a single press up
    // must lead back.
    press(m, engine::Key::Down);
    EXPECT_EQ(focused(m), "Close");
    press(m, engine::Key::Up);
    EXPECT_EQ(focused(m), "Claim");
    const int gems = game::DataManager::instance->playerData.Gems;
    press(m, engine::Key::Enter);
    EXPECT_EQ(game::DataManager::instance->playerData.Gems, gems + 100);
    EXPECT_EQ(text(m, "DailyRewards/Panel/Result"), "You got 100 gems!");
    // The claim button goes; the focus goes on to the way out, and Enter takes it.
    m.loop->step(1);
    EXPECT_EQ(focused(m), "Close");
    press(m, engine::Key::Enter);
    EXPECT_FALSE(m.shown("DailyRewards"));
    // The second Enter must only close the calendar; an unchanged balance shows that it did not
    // claim again.
    EXPECT_EQ(game::DataManager::instance->playerData.Gems, gems + 100);
    m.loop->step(1);
    EXPECT_EQ(focused(m), "Play Button") << "the menu again, on its main action";
}

TEST(DailyRewardsPanel, TooEarlyTheFocusStartsOnCloseAndBackClosesToo) {
    MenuRun m(claimed(hours(23), 2));
    m.tap("Main/Rewards Button");
    m.loop->step(1);
    EXPECT_EQ(focused(m), "Close");
    m.back();
    EXPECT_FALSE(m.shown("DailyRewards"));
    // Opened a second time to show that Enter on the focused Close button does the same as going
    // back.
    m.tap("Main/Rewards Button");
    m.loop->step(1);
    press(m, engine::Key::Enter);
    EXPECT_FALSE(m.shown("DailyRewards"));
}

// The calendar as a player sees it, written to /tmp (or $RUVELTA_PICTURES): a claimable day,
// right after the claim, and counting down.
class DailyRewardsPictures : public ::testing::Test {
protected:
    // One test may call this several times, so whatever the previous call built is torn down
    // first. The stored state is written after the engine exists but before the menu scene loads,
    // so the menu starts from it. If there is no offscreen GL, the skip returns only from this
    // function, leaving loop_ null; callers must check loop_ before going on.
    void open(const std::function<void(engine::Settings&)>& stored) {
        TearDown();
        engine_ = std::make_unique<engine::Engine>(dir_.config());
        game::registerScenes(*engine_);
        std::string error;
        loop_ = engine::OffscreenLoop::create(*engine_, {540, 960}, &error);
        if (!loop_) GTEST_SKIP() << "no offscreen GL: " << error;
        engine_->settings().setFloat("Quality", 1.0f);
        stored(engine_->settings());
        engine_->loadSceneNow(game::kMenuScene);
        loop_->step(20);
        engine_->find("Canvas")->find("Main/Rewards Button")->get<engine::Button>()->click();
    }
    // Called by open() as well as by the framework, so it must cope with pointers that are already
    // null. The loop refers to the engine and is released before it.
    void TearDown() override {
        loop_.reset();
        engine_.reset();
        engine::Log::setEnabled(true);
    }
    engine::Image shoot(const std::string& name, int frames) {
        return scene_test::shoot(*loop_, name, frames);
    }
    // The mean colour of an element's rectangle on screen.
    glm::vec3 colourOf(const engine::Image& image, const std::string& path) {
        // Averages red, green and blue from 0 to 255 over the drawn rectangle. The element must
        // exist and lie within the image, as its coordinates are used unclamped.
        const auto* node =
            engine_->service<engine::UiSystem>().nodeOf(*engine_->find("Canvas")->find(path));
        const glm::vec4 b = node->screenBounds();
        glm::dvec3 sum(0.0);
        int n = 0;
        for (int y = static_cast<int>(b.y); y < static_cast<int>(b.y + b.w); ++y)
            for (int x = static_cast<int>(b.x); x < static_cast<int>(b.x + b.z); ++x) {
                // Bounds count y from the bottom and image rows from the top, so in a picture 960
                // high y = 0 reads row 959.
                const std::uint8_t* p = image.pixel(x, image.height - 1 - y);
                sum += glm::dvec3(p[0], p[1], p[2]);
                ++n;
            }
        // An empty rectangle gives black here instead of a division by zero.
        return glm::vec3(sum / static_cast<double>(std::max(n, 1)));
    }

    TempDataDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::OffscreenLoop> loop_;
};

TEST_F(DailyRewardsPictures, ClaimableClaimedAndCountingDown) {
    // Twenty-six hours after day 3, day 4 can be claimed and day 5 is still to come, which gives a
    // lit and an unlit card in the same picture.
    open(claimed(hours(26), 3));
    if (!loop_) return;
    const engine::Image claimable = shoot("rewards-claimable", 10);
    const glm::vec3 lit = colourOf(claimable, "DailyRewards/Panel/Day 4");
    const glm::vec3 next = colourOf(claimable, "DailyRewards/Panel/Day 5");
    // Red and green together range from 0 to 510, so the lit card has to lead by a clear margin of
    // 150, not by a shade.
    EXPECT_GT(lit.r + lit.g, next.r + next.g + 150.0f) << "the claimable day is lit";
    // The gems in the currency's cyan, not grey: far more blue than red.
    const glm::vec3 gem = colourOf(claimable, "DailyRewards/Panel/Day 5/Picture");
    EXPECT_GT(gem.b, gem.r + 60.0f);
    engine_->find("Canvas")->find("DailyRewards/Panel/Claim")->get<engine::Button>()->click();
    const engine::Image after = shoot("rewards-claimed", 10);
    EXPECT_LT(colourOf(after, "DailyRewards/Panel/Day 4").r, lit.r - 100.0f)
        << "no longer claimable";

    // A fresh engine with the last claim 20 hours and 5 minutes ago, so just under 3:55 is left to
    // count down. This picture is only for looking at; nothing in it is measured.
    open(claimed(hours(20) + minutes(5), 5));
    if (!loop_) return;
    shoot("rewards-countdown", 10);
}

}  // namespace
