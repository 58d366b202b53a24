// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "RunWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "run/UpgradeMarks.h"

using runtest::RunWorld;

namespace {

engine::Object* mark(RunWorld& w, int n) {
    return w.find("UpgradeMarks")->find("Mark " + std::to_string(n));
}

// Only the owned upgrades show, stacked from the top with no gaps for the others.
TEST(UpgradeMarks, ShowTheOwnedUpgradesInTheShopsOrder) {
    {
        RunWorld w([](game::PlayerData& d) {
            d.DoubleShield = true;
            d.GemsMultiplier = true;
            d.Cannon = true;
        });
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(mark(w, n)->activeSelf(), n == 2 || n == 6 || n == 8) << "mark " << n;
        auto y = [&](int n) {
            return mark(w, n)->get<engine::RectTransform>()->anchoredPosition().y;
        };
        EXPECT_FLOAT_EQ(y(2), 0.0f);
        EXPECT_GT(y(2), y(6));
        EXPECT_FLOAT_EQ(y(6) - y(8), y(2) - y(6));
    }
    RunWorld none;
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(mark(none, n)->activeSelf()) << "mark " << n;
}

// The cannon's badge is covered after a shot and clears over the 20 s of its cool-down.
TEST(UpgradeMarks, TheCannonsBadgeShowsItsCooldown) {
    RunWorld w([](game::PlayerData& d) { d.Cannon = true; });
    auto* cover = mark(w, 8)->find("Cooldown")->get<engine::UiImage>();
    EXPECT_FLOAT_EQ(cover->fillAmount(), 0.0f) << "ready at the start";
    w.player().lastShot = w.time().time;
    w.step();
    EXPECT_NEAR(cover->fillAmount(), 1.0f, 0.01f);
    w.loop->runFor(10.0);
    EXPECT_NEAR(cover->fillAmount(), 0.5f, 0.01f);
    w.loop->runFor(10.1);
    EXPECT_FLOAT_EQ(cover->fillAmount(), 0.0f);
}

// Each extra gem of the multiplier pops a "+1"; an ordinary gem does not.
TEST(UpgradeMarks, AnExtraGemPopsAPlusOne) {
    RunWorld w([](game::PlayerData& d) { d.GemsMultiplier = true; });
    engine::Object* popup = w.find("Canvas")->find("BonusGem");
    ASSERT_NE(popup, nullptr);
    w.player().EarnGem();
    w.step();
    EXPECT_FALSE(popup->activeSelf());
    w.player().EarnBonusGem();
    w.step();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(w.player().collectedGems, 2);
    w.step(70);
    EXPECT_FALSE(popup->activeSelf()) << "gone within a second";
    w.player().EarnBonusGem();
    w.step();
    EXPECT_TRUE(popup->activeSelf());
}

}  // namespace
