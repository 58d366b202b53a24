// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "platform/AdService.h"
#include "platform/local/LocalAdService.h"

using namespace engine;
using Result = AdService::ShowResult;

namespace {

// Exact in binary, so the clock lands on the thresholds themselves.
constexpr float kDt = 0.0625f;

// The loop and `ads` both refer to the engine, so it is declared before them and destroyed after
// them. stepTo() stops on the first multiple of kDt at or past its target: 1.15 becomes 1.1875 and
// 5.9 becomes 5.9375.
struct AdFixture {
    Engine engine;
    HeadlessLoop loop{engine};
    LocalAdService& ads = engine.service<LocalAdService>();
    std::vector<Result> results;

    void showAd() {
        // The callback holds `this`, so the fixture must stay where it is while a result is
        // pending.
        ads.show("rewardedVideo", [this](Result r) { results.push_back(r); });
    }
    // Steps until `seconds` of real time have passed since start-up.
    void stepTo(double seconds) {
        while (engine.time().realtimeSinceStartup + 1e-6 < seconds) loop.step(1, kDt);
    }
};

TEST(LocalAdService, IsTheDefaultAndIsReadyOneSecondAfterInitialisation) {
    AdFixture f;
    EXPECT_EQ(&AdService::of(f.engine), &f.ads);
    EXPECT_FALSE(f.ads.isReady("video"));
    // Four frames put initialisation at 0.25 s, so ads are due at 1.25 s: stepTo(1.15) ends at
    // 1.1875, one frame early, and stepTo(1.2) ends on 1.25 exactly.
    f.loop.step(4, kDt);
    f.ads.initialize("id", true);
    EXPECT_TRUE(f.ads.testMode());
    f.stepTo(1.15);
    EXPECT_FALSE(f.ads.isReady("video"));
    f.stepTo(1.2);
    EXPECT_TRUE(f.ads.isReady("video"));
    EXPECT_TRUE(f.ads.isReady("rewardedVideo"));
}

// When the player closes the ad decides its result: not before 2 s, skipped before the
// end, finished when it runs out by itself.
TEST(LocalAdService, CountdownCloseAndResults) {
    struct Case {
        double closeAt;  // seconds after the ad appeared; negative: never
        bool closes;
        std::optional<Result> afterClose;
    };
    for (Case c : {Case{1.0, false, std::nullopt}, Case{1.9, false, std::nullopt},
                   Case{2.0, true, Result::Skipped}, Case{4.9, true, Result::Skipped},
                   Case{-1.0, false, std::nullopt}}) {
        SCOPED_TRACE(c.closeAt);
        AdFixture f;
        f.ads.initialize("id", false);
        f.stepTo(1.0);
        f.showAd();
        ASSERT_TRUE(f.ads.showing());
        EXPECT_EQ(f.ads.placement(), "rewardedVideo");
        EXPECT_FALSE(f.ads.isReady("video")) << "one ad at a time";
        EXPECT_EQ(f.ads.secondsLeft(), 5);
        EXPECT_FALSE(f.ads.canClose());
        if (c.closeAt >= 0) {
            f.stepTo(1.0 + c.closeAt);
            // The countdown rounds up. Closing at 1.9 really happens 1.9375 s in, with 3.0625 s
            // left, shown as 4; at 2.0 exactly 3 s are left; at 4.9 only 0.0625 s is left, shown
            // as 1.
            EXPECT_EQ(f.ads.secondsLeft(), c.closeAt < 2.0 ? 4 : (c.closeAt < 3.0 ? 3 : 1));
            EXPECT_EQ(f.ads.close(), c.closes);
            if (c.afterClose) {
                // No frame runs between close() and this check, so the result has to arrive inside
                // the call.
                ASSERT_EQ(f.results.size(), 1u);
                EXPECT_EQ(f.results[0], *c.afterClose);
                EXPECT_FALSE(f.ads.showing());
                continue;
            }
            // A refused close reports nothing and leaves the ad running, so these cases go on to
            // the natural end below.
            EXPECT_TRUE(f.results.empty());
        }
        f.stepTo(5.9);
        EXPECT_TRUE(f.results.empty()) << "still on screen just before 5 s";
        f.stepTo(6.05);
        ASSERT_EQ(f.results.size(), 1u);
        EXPECT_EQ(f.results[0], Result::Finished);
        EXPECT_FALSE(f.ads.showing());
        EXPECT_TRUE(f.ads.isReady("video")) << "the next ad is ready at once";
    }
}

TEST(LocalAdService, RunsOnRealTimeWhileTheGameIsPaused) {
    AdFixture f;
    f.ads.initialize("id", false);
    f.engine.time().timeScale = 0.0f;
    // stepTo() waits on the unscaled clock too; with scaled time it would loop forever here.
    f.stepTo(1.0);
    f.showAd();
    f.stepTo(6.1);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0], Result::Finished);
}

TEST(LocalAdService, AnAdThatCannotBeShownFailsInTheNextFrame) {
    AdFixture f;
    f.showAd();  // not initialised
    EXPECT_TRUE(f.results.empty()) << "never inside the show call";
    // Initialising before the frame runs does not rescue the earlier call: its failure was settled
    // when show() was called.
    f.ads.initialize("id", false);
    f.loop.step(1, kDt);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0], Result::Failed);
    EXPECT_FALSE(f.ads.showing());

    f.stepTo(1.2);
    f.showAd();
    f.showAd();  // one is on screen already
    f.loop.step(1, kDt);
    // Only the second call has reported, so results[1] belongs to it; the first ad still owes its
    // own result.
    ASSERT_EQ(f.results.size(), 2u);
    EXPECT_EQ(f.results[1], Result::Failed);
    EXPECT_TRUE(f.ads.showing()) << "the first keeps playing";
}

}  // namespace
