// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "RunWorld.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "run/ShieldDisplay.h"

using runtest::RunWorld;

namespace {

// The badge beside the power-up bar, as the player reads it.
struct Badge {
    engine::Object& o;
    explicit Badge(RunWorld& w) : o(*w.find("PowerupBar")->find("Shields")) {}
    std::string count() const { return o.find("Count")->get<engine::TextLabel>()->text(); }
    bool lit() const { return o.get<engine::UiImage>()->color().a > 0.5f; }
    bool glowing() const { return o.find("Protection")->activeSelf(); }
};

TEST(ShieldDisplay, FollowsTheCarsShieldsAndItsShortProtection) {
    RunWorld w([](game::PlayerData& d) { d.InitialShield = true; });
    Badge badge(w);
    EXPECT_EQ(badge.count(), "1") << "the upgrade's start shield";
    EXPECT_TRUE(badge.lit());
    EXPECT_FALSE(badge.glowing());

    // A crash spends the shield and protects the car for half a second of game time.
    w.crash();
    w.step();
    EXPECT_EQ(badge.count(), "0");
    EXPECT_FALSE(badge.lit());
    EXPECT_TRUE(badge.glowing());
    w.step(40);
    EXPECT_FALSE(w.player().temporarilyProtected);
    EXPECT_FALSE(badge.glowing());

    engine::Object& pickup = w.enemy();
    pickup.setTag("ProtectionPowerup");
    w.touch(pickup);
    w.step();
    EXPECT_EQ(badge.count(), "1");
    EXPECT_TRUE(badge.lit());

    // The tutorial's two shields, then an invincible boost, which also makes crashes harmless.
    w.player().ActiveShields = 2;
    w.player().Invincible = true;
    w.step();
    EXPECT_EQ(badge.count(), "2");
    EXPECT_TRUE(badge.glowing());
    w.player().Invincible = false;

    // The badge leaves with the bar when the run ends.
    w.player().ActiveShields = 0;
    w.crash();
    w.step();
    ASSERT_TRUE(w.game().ended);
    EXPECT_FALSE(badge.o.activeInHierarchy());
}

}  // namespace
