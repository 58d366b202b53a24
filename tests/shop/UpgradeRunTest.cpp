// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "ShopFixture.h"
#include "engine/core/Contact.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "run/Enemy.h"
#include "run/Game.h"
#include "run/Player.h"
#include "shop/ShopLoader.h"

using shoptest::SceneRun;

namespace {

// Each upgrade bought in the run's shop on the end screen, then seen at work in the run
// that RETRY starts.
struct UpgradeRun : SceneRun {
    UpgradeRun() : SceneRun(startRecord()) {}

    // Static because it runs while the base is still being constructed, before this object has any
    // members of its own.
    static game::PlayerData startRecord() {
        game::PlayerData d;
        // Past the first level, whose tutorial hands out shields of its own.
        d.currentLevel = 2;
        return d;
    }
    // Looked up on every call, so code after RETRY reaches the current player and not one kept
    // from the previous run.
    game::Player& player() const { return *game::Player::instance; }

    // Buys item `id` through the shop's own buttons, then restarts and waits for the new run. The
    // id serves both as index into `items` and as the key for checkOwnage. Gems are set to exactly
    // the cost, so a saved balance of 0 proves that the full price was taken. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void buyAndRetry(int id) {
        auto& shop = *at("Shop").get<game::ShopLoader>();
        at("Shop").setActive(true);
        step();
        data().Gems = shop.items[static_cast<std::size_t>(id)].cost;
        shop.items[static_cast<std::size_t>(id)].objec->get<engine::Button>()->click();
        click("Shop/Item Purchase/Confirm");
        ASSERT_TRUE(shop.checkOwnage(id));
        ASSERT_EQ(saved().Gems, 0);
        click("Shop/CloseButton");
        // Turns false once the old Game is gone, which is how the loop below notices the restart.
        // The 120-step limit makes a restart that never comes fail instead of hang.
        const engine::Ref<game::Game> before(*game::Game::instance);
        game::Game::instance->RestartButton();
        for (int i = 0; i < 120 && before; ++i) step();
        ASSERT_FALSE(before) << "RETRY starts a new run";
        calm();
        step(2);
    }
    // Hands the player a contact built by hand, so no real collision has to be steered. The tag
    // goes on both the object and the contact.
    void touch(const char* tag) {
        engine::Object& o = engine->activeScene()->create("Thing");
        o.setTag(tag);
        o.setPosition({0.0f, 0.0f, 60.0f});
        engine::Contact c;
        c.other = &o;
        c.otherTag = tag;
        player().onContactBegin(c);
    }
    // Screen point 0.6 units above the player's origin, projected with the input's own screen size
    // so that a press there lands on the car.
    glm::vec2 onCar() const {
        engine::Camera* cam = engine::Camera::main(*engine);
        const glm::vec3 world = player().object().position() + glm::vec3(0, 0.6f, 0);
        return glm::vec2(cam->worldToScreenPoint(world, engine->input().screenSize()));
    }
};

TEST(UpgradeRun, InitialShieldStartsTheNextRunWithAShieldThatTakesACrash) {
    UpgradeRun r;
    EXPECT_EQ(r.player().ActiveShields, 0);
    r.buyAndRetry(0);
    EXPECT_EQ(r.player().ActiveShields, 1);
    r.touch("Enemy");
    EXPECT_FALSE(game::Game::instance->ended);
    EXPECT_EQ(r.player().ActiveShields, 0);
}

TEST(UpgradeRun, DoubleShieldLetsShieldsPileUp) {
    UpgradeRun r;
    r.buyAndRetry(1);
    for (int i = 0; i < 3; ++i) r.touch("ProtectionPowerup");
    EXPECT_EQ(r.player().ActiveShields, 3);
}

TEST(UpgradeRun, BoostDurationMakesANormalBoostLastSixSeconds) {
    UpgradeRun r;
    r.buyAndRetry(2);
    // Keeps the level from being won while the boost is timed.
    game::Game::instance->currentLevel.winningScore = 100'000;
    r.player().startRoutine(r.player().Boost(false));
    int frames = 0;
    // Each step counts as a sixtieth of a second, so 0.5 s and 6 s make 30 and 360 frames. The cap
    // ends the loop if the boost never stops.
    for (; r.player().Boosting && frames < 2000; ++frames) r.step();
    // The half-second run-up, then six seconds of real time.
    EXPECT_NEAR(frames, 30 + 360, 3);
}

TEST(UpgradeRun, PowerupCollectionFillsTheBarWithTwentyFiveGemsLess) {
    UpgradeRun r;
    EXPECT_EQ(r.player().powerupGems, 150);
    r.buyAndRetry(3);
    EXPECT_EQ(r.player().powerupGems, 125);
    // Exactly the lowered price, so a full bar shows that it is measured against 125 and no longer
    // against 150.
    for (int i = 0; i < 125; ++i) r.player().EarnGem();
    EXPECT_FLOAT_EQ(r.player().barImage->fillAmount(), 1.0f);
    r.player().ActivatePowerup();
    EXPECT_TRUE(r.player().Boosting);
}

TEST(UpgradeRun, BoostingComboStartsTheStrongBoostAtFifteen) {
    UpgradeRun r;
    r.buyAndRetry(4);
    // Fourteen increases, one short of the threshold; the single call further down is the
    // fifteenth.
    for (int i = 1; i < 15; ++i) r.player().IncreaseCombo();
    EXPECT_FALSE(r.player().Boosting);
    r.player().IncreaseCombo();
    EXPECT_TRUE(r.player().Boosting);
}

TEST(UpgradeRun, GemsMultiplierCountsAboutOneGemInFiveTwice) {
    UpgradeRun r;
    r.buyAndRetry(5);
    engine::Object& gem = r.engine->activeScene()->create("Gem");
    gem.setTag("Gem");
    auto& pickup = gem.add<game::Enemy>();
    engine::Contact byCar;
    byCar.otherTag = "Player";
    constexpr int kPicks = 1000;
    for (int i = 0; i < kPicks; ++i) {
        // Made active again before each pick, so one gem can be collected a thousand times.
        gem.setActive(true);
        pickup.onTriggerEnter(byCar);
    }
    // One gem in five counting twice gives a mean of 1 + 0.2. The spread of that mean over 1000
    // picks is about 0.013, so 0.07 leaves more than five deviations for chance.
    EXPECT_NEAR(r.player().collectedGems / double(kPicks), 1.2, 0.07);
}

TEST(UpgradeRun, ComboProtectorKeepsTheComboAfterSomeCrashes) {
    UpgradeRun r;
    r.buyAndRetry(6);
    int kept = 0;
    // Combo and protection are reset each round, so that one crash cannot influence the next.
    // Between 9 and 29 kept combos out of 60 pass, a wide band because the outcome is random.
    for (int i = 0; i < 60; ++i) {
        r.player().combo = 5;
        r.player().temporarilyProtected = false;
        r.touch("Enemy");
        kept += r.player().combo == 5;
    }
    EXPECT_GT(kept, 8);
    EXPECT_LT(kept, 30);
    EXPECT_FALSE(game::Game::instance->ended);
}

TEST(UpgradeRun, CannonFiresOnADoubleTapOfTheCar) {
    UpgradeRun r;
    r.buyAndRetry(7);
    for (int tap = 0; tap < 2; ++tap) {
        // The car's position is read afresh for each tap. Press and release fall in separate
        // steps, and the three steps after the release keep the taps close enough to pair.
        r.loop->hold(r.onCar());
        r.step();
        r.loop->release();
        r.step(3);
    }
    r.step(10);
    EXPECT_FALSE(r.engine->findAllWithTag("Bullet").empty());
}

}  // namespace
