// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>
#include <limits>

#include "RunWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "music/CameraBeat.h"
#include "progress/PlayerDataFile.h"
#include "run/RunStats.h"
#include "run/Spawner.h"
#include "run/StressReceiver.h"

using runtest::RunWorld;

namespace {

void tap(RunWorld& w, glm::vec2 at, int framesAfter) {
    w.loop->hold(at);
    w.step(1);
    w.loop->release();
    w.step(framesAfter);
}

// The screen point is worked out anew for each tap, because it depends on where the car and the
// camera are at that moment. The offset lifts the aim from the car's origin to its body.
glm::vec2 onCar(RunWorld& w) {
    return w.screenPoint(w.player().object().position() + glm::vec3(0, 0.6f, 0));
}

// A point beside and well ahead of the car, so a tap here lands on the road and not on the car.
glm::vec2 onRoad(RunWorld& w) {
    return w.screenPoint({3.5f, 0.0f, 25.0f});
}

TEST(PlayerSteering, StartsOnTheSecondFrameOfAHoldAndStaysOnTheRoad) {
    RunWorld w;
    const glm::vec2 right = w.screenPoint({3.0f, 0.0f, 12.0f});
    // A tap released in the frame after its press never steers.
    tap(w, right, 30);
    EXPECT_FLOAT_EQ(w.player().rb->position().x, 0.0f);
    EXPECT_FALSE(w.player().isHoldingDown);

    w.loop->hold(right);
    // The first frame of a hold only registers the press; the second one turns it into steering.
    // That is what keeps a one-frame tap free for the cannon.
    w.step(1);
    EXPECT_FALSE(w.player().isHoldingDown);
    w.step(1);
    EXPECT_TRUE(w.player().isHoldingDown);
    w.step(3);
    EXPECT_GT(w.player().rb->position().x, 1.0f);
    // The camera follows, so the point under the finger keeps moving right: the edge holds.
    w.step(240);
    // The car's centre is held within 4.5 units either side of the middle. The target at -60 below
    // lies far beyond the other edge and ends at exactly -4.5.
    EXPECT_FLOAT_EQ(w.player().rb->position().x, 4.5f);
    w.loop->release();

    w.loop->hold(w.screenPoint({-60.0f, 0.0f, 12.0f}));
    w.step(240);
    EXPECT_FLOAT_EQ(w.player().rb->position().x, -4.5f);
    // Above the horizon the ray meets no ground and the car keeps its place.
    w.loop->hold({100.0f, 1900.0f});
    w.step(60);
    EXPECT_FLOAT_EQ(w.player().rb->position().x, -4.5f);
    EXPECT_FLOAT_EQ(w.player().rb->position().z, 0.0f);
}

TEST(PlayerCannon, FiresOnADoubleTapOfTheCarOncePerTwentySeconds) {
    RunWorld w([](game::PlayerData& d) { d.Cannon = true; });
    auto fired = [&] { return !w.engine->findAllWithTag("Bullet").empty(); };
    // Only the second tap on the car.
    tap(w, onRoad(w), 3);
    // The 40 frames after the second tap let it grow too old to pair with the first tap of the
    // next attempt.
    tap(w, onCar(w), 40);
    EXPECT_FALSE(fired());
    // Both on the car but 0.3 s apart.
    tap(w, onCar(w), 17);
    tap(w, onCar(w), 40);
    EXPECT_FALSE(fired());
    // The last shot starts at minus the waiting time of 20 s, so the cannon is ready from time
    // zero. It also shows that the failed attempts above did not count as shots.
    EXPECT_DOUBLE_EQ(w.player().lastShot, -20.0);

    w.quiet();
    // Four frames from press to press, about 0.07 s, are well inside the double-tap limit that 0.3
    // s missed.
    tap(w, onCar(w), 3);
    tap(w, onCar(w), 1);
    EXPECT_TRUE(w.played("Shoot"));
    const double shot = w.player().lastShot;
    EXPECT_GT(shot, 0.0);
    w.step(10);
    EXPECT_TRUE(fired());
    w.step(60);
    // The lower bound of 20 leaves room for a few bullets of the burst that are not in the scene
    // at this frame.
    EXPECT_GE(w.engine->findAllWithTag("Bullet").size(), 20u) << "a burst of 25 over 0.6 s";

    w.quiet();
    tap(w, onCar(w), 3);
    tap(w, onCar(w), 1);
    EXPECT_TRUE(w.played("Error"));
    EXPECT_FALSE(w.played("Shoot"));
    // A refused shot leaves the time of the last one as it was, so tapping too early does not
    // lengthen the wait.
    EXPECT_DOUBLE_EQ(w.player().lastShot, shot);
}

TEST(PlayerCannon, DoesNothingWithoutTheUpgrade) {
    RunWorld w;
    tap(w, onCar(w), 3);
    tap(w, onCar(w), 40);
    EXPECT_TRUE(w.engine->findAllWithTag("Bullet").empty());
}

TEST(PlayerCrash, ProtectionRules) {
    struct Case {
        const char* what;
        // The start-shield upgrade; `shields` come on top of what the run starts with.
        bool startShield;
        int shields, combo;
        bool afterWin;
        int shieldsAfter, comboAfter, hitsAfter;
        bool ended;
    };
    // Protection is spent in a fixed order. A combo of 5 or more goes first, falling to 0 and
    // leaving the shield; otherwise a shield is used and a smaller combo is kept; with neither,
    // the run ends. Once the winning score is reached a crash still uses up the shield but adds no
    // hit.
    for (const Case& c : {
             Case{"unprotected", false, 0, 0, false, 0, 0, 0, true},
             Case{"a combo of 4 is not yet protection", false, 0, 4, false, 0, 4, 0, true},
             Case{"a shield", false, 1, 2, false, 0, 2, 1, false},
             Case{"the start shield", true, 0, 0, false, 0, 0, 1, false},
             Case{"the combo, shield kept", false, 1, 5, false, 1, 0, 1, false},
             Case{"the combo alone", false, 0, 6, false, 0, 0, 1, false},
             Case{"after the winning score", false, 1, 0, true, 0, 0, 0, false},
         }) {
        SCOPED_TRACE(c.what);
        RunWorld w([&c](game::PlayerData& d) { d.InitialShield = c.startShield; });
        auto& p = w.player();
        // The shields are added instead of assigned, because the start-shield upgrade has already
        // given the run one, and overwriting it would undo the case under test.
        p.ActiveShields += c.shields;
        p.combo = c.combo;
        // The score is written directly, so the car is past the winning score without the
        // completion sequence having been set off.
        if (c.afterWin) w.game().score = w.game().currentLevel.winningScore;
        w.quiet();
        engine::Object& car = w.enemy();
        w.touch(car);
        EXPECT_EQ(p.ActiveShields, c.shieldsAfter);
        EXPECT_EQ(p.combo, c.comboAfter);
        EXPECT_EQ(p.hits, c.hitsAfter);
        EXPECT_EQ(w.game().ended, c.ended);
        EXPECT_EQ(w.played("Protection Activate"), !c.ended);
        // The removal is checked after another frame, not straight after the touch.
        w.step();
        EXPECT_EQ(w.find("Traffic"), nullptr) << "the traffic car is removed";
    }
}

TEST(PlayerCrash, ASecondCrashWithinHalfASecondCountsNothing) {
    RunWorld w;
    auto& p = w.player();
    p.ActiveShields = 2;
    w.crash();
    EXPECT_TRUE(p.temporarilyProtected);
    w.quiet();
    // Ten frames are about 0.17 s, inside the half second of protection. The second crash still
    // makes the sound but takes no shield and adds no hit.
    w.step(10);
    w.crash();
    EXPECT_TRUE(w.played("Protection Activate"));
    EXPECT_EQ(p.ActiveShields, 1);
    EXPECT_EQ(p.hits, 1);
    // Now some 0.62 s have passed since the first crash but only about 0.45 s since the second, so
    // the protection being over shows that a crash inside it does not extend it.
    w.loop->runFor(0.45, runtest::kDt);
    EXPECT_FALSE(p.temporarilyProtected);
    w.crash();
    EXPECT_EQ(p.ActiveShields, 0);
    EXPECT_EQ(p.hits, 2);
}

TEST(PlayerCrash, ComboProtectorKeepsTheComboAboutOneTimeInThree) {
    RunWorld w([](game::PlayerData& d) { d.ComboProtector = true; });
    auto& p = w.player();
    int kept = 0;
    for (int i = 0; i < 60; ++i) {
        // A combo of 5 is refilled before each crash, which keeps the run alive through all 60,
        // and the temporary protection is cleared so that each one counts.
        p.combo = 5;
        p.temporarilyProtected = false;
        w.crash();
        if (p.combo == 5) ++kept;
    }
    // One in three of 60 is 20; the bounds allow 9 to 29, wide enough for a random draw yet far
    // from never or always.
    EXPECT_GT(kept, 8);
    EXPECT_LT(kept, 30);
    EXPECT_FALSE(w.game().ended);
}

TEST(PlayerCrash, InvincibleCarWrecksTrafficAndGainsCombo) {
    RunWorld w;
    w.player().Invincible = true;
    w.quiet();
    w.crash();
    EXPECT_FALSE(w.game().ended);
    EXPECT_EQ(w.player().combo, 1);
    EXPECT_TRUE(w.played("Explosion"));
}

TEST(PlayerCrash, HittingRealTrafficEndsTheRun) {
    RunWorld w;
    engine::Object& car = w.enemy({0.0f, 0.0f, 14.0f});
    // This test goes through real physics instead of a simulated touch. From z = 14 at 30 units a
    // second the car would travel 20 units in 40 frames, so it has to meet the player's car at 0;
    // without gravity it stays level on the way.
    auto& body = car.add<engine::Rigidbody>();
    body.setUseGravity(false);
    car.add<engine::BoxCollider>(glm::vec3(2.0f, 1.4f, 4.4f)).setCenter({0, 0.7f, 0});
    body.setVelocity({0.0f, 0.0f, -30.0f});
    w.step(40);
    EXPECT_TRUE(w.game().ended);
}

// Power-ups are solid and rush at the car at the road's speed, and a hit in the air, where
// no friction stops it, pushed the car back along the road, past where the traffic is
// removed and off the road's end. Whatever hits it, the car keeps its place along the road.
TEST(PlayerCrash, AHitInTheAirLeavesTheCarInPlaceAlongTheRoad) {
    RunWorld w;
    auto& p = w.player();
    // Without gravity the car hangs at a height of 3, so nothing but the collision can move it.
    p.rb->setUseGravity(false);
    p.rb->setPosition({0.0f, 3.0f, 0.0f});
    p.Boosting = true;
    engine::Object& block = w.engine->activeScene()->create("Block");
    // The block is set slightly to the side and higher than the car's origin, so the blow is not a
    // clean central one.
    block.setPosition({0.4f, 3.4f, 8.0f});
    auto& body = block.add<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setMass(5.0f);
    block.add<engine::BoxCollider>(glm::vec3(1.5f));
    body.setVelocity({0.0f, 0.0f, -20.0f});
    w.step(60);
    // Unhindered it would be at z = -12 by now.
    EXPECT_GT(block.position().z, -11.0f) << "it hit the car";
    // Both checks are for plain zero: the place along the road and the speed along it are held,
    // not merely brought back close.
    EXPECT_FLOAT_EQ(p.rb->position().z, 0.0f);
    EXPECT_EQ(p.rb->velocity().z, 0.0f);
}

TEST(PlayerPickups, ShieldsAreCappedAtOneWithoutDoubleShield) {
    for (bool doubleShield : {false, true}) {
        RunWorld w([doubleShield](game::PlayerData& d) { d.DoubleShield = doubleShield; });
        for (int i = 1; i <= 4; ++i) {
            engine::Object& pickup = w.enemy();
            // Pickups are told apart by their tag, so a retagged traffic car is enough to stand
            // for one.
            pickup.setTag("ProtectionPowerup");
            w.touch(pickup);
            // With the upgrade the four pickups give 1, 2, 3 and 4 shields; without it the count
            // stays at 1 after the first.
            EXPECT_EQ(w.player().ActiveShields, doubleShield ? i : 1);
        }
        EXPECT_FALSE(w.player().Boosting);
    }
}

TEST(PlayerPickups, ABoostPickupBoostsUnlessBoosting) {
    RunWorld w;
    w.quiet();
    engine::Object& pickup = w.enemy();
    pickup.setTag("BoostPowerup");
    w.touch(pickup);
    EXPECT_TRUE(w.played("Powerup Pickup"));
    EXPECT_TRUE(w.player().Boosting);
    EXPECT_EQ(w.player().ActiveShields, 0);
}

TEST(PlayerGems, TheBarFillsInStepsOfFourAndTheFullBarBoosts) {
    for (bool collection : {false, true}) {
        RunWorld w([collection](game::PlayerData& d) {
            d.PowerupCollection = collection;
            d.Gems = 10;
        });
        auto& p = w.player();
        const int full = collection ? 125 : 150;
        EXPECT_EQ(p.powerupGems, full);
        // Integer division rounds down to a multiple of four: 149 gems show as 148 of 150, and
        // with the upgrade 124 show as 124 of 125.
        const int lastStep = (full - 1) / 4 * 4;
        for (int i = 0; i < full - 1; ++i) p.EarnGem();
        EXPECT_FLOAT_EQ(p.barImage->fillAmount(), static_cast<float>(lastStep) / full);
        EXPECT_EQ(p.gemsText->text(), std::to_string(10 + full - 1) + " Gems");
        // Activating early must do nothing, even though the bar already looks almost full.
        p.ActivatePowerup();
        EXPECT_FALSE(p.Boosting) << "one gem short";
        p.EarnGem();
        // Neither 150 nor 125 is a multiple of four, so the last gem has to fill the bar although
        // it falls on no regular step.
        EXPECT_FLOAT_EQ(p.barImage->fillAmount(), 1.0f);
        EXPECT_EQ(p.collectedGems, full);
        EXPECT_EQ(w.data().Gems, 10 + full);
        // The full bar blinks.
        const bool shown = p.barImage->object().activeSelf();
        // The blink is checked as a change from whatever state the image was in, since the phase
        // it starts in does not matter.
        w.loop->runFor(0.55, runtest::kDt);
        EXPECT_NE(p.barImage->object().activeSelf(), shown);
        w.find("PowerupBar")->get<engine::Button>()->click();
        EXPECT_TRUE(p.Boosting);
        EXPECT_EQ(p.currentGems, 0);
        EXPECT_FLOAT_EQ(p.barImage->fillAmount(), 0.0f);
        // The click may come while the blinking bar is hidden, so spending the gems also has to
        // leave the image switched on.
        EXPECT_TRUE(p.barImage->object().activeSelf());
    }
}

TEST(PlayerGems, BeyondAFullBarTheFillStaysFull) {
    RunWorld w;
    auto& p = w.player();
    // 152 is both above the full 150 and a multiple of four, so the regular step falls due here
    // with a fraction above 1. The fill is held at 1 while the gem count itself goes on.
    for (int i = 0; i < 152; ++i) p.EarnGem();
    EXPECT_FLOAT_EQ(p.barImage->fillAmount(), 1.0f);
    EXPECT_EQ(p.currentGems, 152);
}

// The balance stops at the top of int: a gem more never wraps it to a debt.
TEST(PlayerGems, APickupHoldsTheBalanceAtTheTop) {
    constexpr int kTop = std::numeric_limits<int>::max();
    RunWorld w([](game::PlayerData& d) { d.Gems = kTop - 1; });
    auto& p = w.player();
    // The first gem reaches the top of the range and the other two must leave the balance there.
    // The gems of this run are counted separately and still come to 3.
    for (int i = 0; i < 3; ++i) p.EarnGem();
    EXPECT_EQ(w.data().Gems, kTop);
    EXPECT_EQ(p.gemsText->text(), std::to_string(kTop) + " Gems");
    EXPECT_EQ(p.collectedGems, 3);
}

TEST(PlayerLanding, ShakesByTheLandingSpeedAndSitsTheCarUpright) {
    RunWorld w;
    auto& p = w.player();
    auto* shake = p.cameraShaker.get();
    for (auto [speed, stress] : {std::pair{84.0f, 1.0f}, {20.0f, 0.15f}, {59.0f, 0.5f}}) {
        // The shake is cleared for each landing, so that what is measured belongs to this speed
        // alone and not to the one before.
        shake->_trauma = 0.0f;
        p.flipping = true;
        p.rb->setPosition({1.0f, 0.3f, 0.0f});
        // The car arrives tilted and a little above the road. Landing puts its height and rotation
        // right but must keep its place across the road, which is why x is 1 here and checked
        // again below.
        p.rb->setRotation(engine::eulerToQuat({40.0f, 0.0f, 0.0f}));
        w.touchGround({0.0f, speed, 0.0f});
        EXPECT_NEAR(shake->_trauma, stress, 1e-5f) << speed;
        EXPECT_FALSE(p.flipping);
        EXPECT_FLOAT_EQ(p.rb->position().y, 0.0f);
        EXPECT_FLOAT_EQ(p.rb->position().x, 1.0f);
        EXPECT_NEAR(glm::angle(p.rb->rotation()), 0.0f, 1e-4f);
    }
}

TEST(PlayerCombo, TempoAndSoundsFollowTheCombo) {
    RunWorld w;
    auto& p = w.player();
    auto* label = w.find("ComboText")->get<engine::TextLabel>();
    auto* beat = game::AudioManager::instance->cameraBeat.get();
    struct Step {
        int combo;
        float timeScale, pitch;
        bool combo_, strong;
    };
    // Up to a combo of 2 the tempo stays at 1. From 3 on each step is worth 0.01 of time scale and
    // 0.02 of pitch, so a combo of 7 gives 1.07 and 1.14, and both stop growing at 10. Odd combos
    // from 3 upwards play the strong sound, the others the plain one.
    for (const Step& s : {Step{1, 1.0f, 1.0f, true, false}, Step{2, 1.0f, 1.0f, true, false},
                          Step{3, 1.03f, 1.06f, false, true}, Step{4, 1.04f, 1.08f, true, false},
                          Step{5, 1.05f, 1.10f, false, true}, Step{6, 1.06f, 1.12f, true, false},
                          Step{7, 1.07f, 1.14f, false, true}, Step{8, 1.08f, 1.16f, true, false},
                          Step{9, 1.09f, 1.18f, false, true}, Step{10, 1.10f, 1.20f, true, false},
                          Step{11, 1.10f, 1.20f, false, true}}) {
        SCOPED_TRACE(s.combo);
        // Sounds heard so far are cleared at each step, or a sound from an earlier combo would
        // satisfy the check.
        w.quiet();
        p.IncreaseCombo();
        EXPECT_EQ(p.combo, s.combo);
        EXPECT_EQ(label->text(), "x" + std::to_string(s.combo));
        EXPECT_NEAR(w.time().timeScale, s.timeScale, 1e-5f);
        EXPECT_NEAR(w.pitch(), s.pitch, 1e-5f);
        EXPECT_EQ(w.played("Combo"), s.combo_);
        EXPECT_EQ(w.played("StrongCombo"), s.strong);
        if (s.combo == 3) {
            // The camera's beat widens the view by combo x pitch x 5, here 3 x 1.06 x 5 = 15.9
            // degrees.
            EXPECT_NEAR(beat->targetFieldOfView - beat->originalFieldOfView, 3 * 1.06f * 5, 1e-3f);
        }
        // The label changes colour at 5, the same combo from which a crash is absorbed.
        if (s.combo == 5) {
            EXPECT_EQ(label->color(), p.protectiveComboColor);
        }
    }
    p.ResetCombo();
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->color(), p.comboColor);
    EXPECT_NE(p.comboColor, p.protectiveComboColor);
    EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(w.pitch(), 1.0f);
}

TEST(PlayerCombo, ResetLeavesAForeignTempoAlone) {
    RunWorld w;
    auto& p = w.player();
    for (int i = 0; i < 4; ++i) p.IncreaseCombo();
    // Four steps have set 1.04 and 1.08. The values written here belong to something else, such as
    // the slow motion, and a reset may only take back a tempo that the combo itself set.
    w.time().timeScale = 0.75f;
    game::AudioManager::instance->setPitch(1.5f);
    p.ResetCombo();
    EXPECT_FLOAT_EQ(w.time().timeScale, 0.75f);
    EXPECT_FLOAT_EQ(w.pitch(), 1.5f);
}

TEST(PlayerCombo, LapsesSevenSecondsAfterTheLastStep) {
    RunWorld w;
    auto& p = w.player();
    for (int i = 0; i < 5; ++i) p.IncreaseCombo();
    // The seven seconds are real time: at a combo of 5 the game runs at 1.05, so 6.9 s of frames
    // are already more than 7.2 s of game time, and yet the combo still holds.
    w.loop->runFor(6.9, runtest::kDt);
    EXPECT_EQ(p.combo, 5);
    w.loop->runFor(0.2, runtest::kDt);
    EXPECT_EQ(p.combo, 0);
    EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f);
}

TEST(PlayerCombo, NearMissesCountOnlyWhenNotBoosting) {
    RunWorld w;
    w.player().CloseHit();
    EXPECT_EQ(w.player().combo, 1);
    w.player().Boosting = true;
    w.player().CloseHit();
    EXPECT_EQ(w.player().combo, 1);
}

TEST(PlayerCombo, StrongBoostStartsAtEighteenOrFifteenWithTheUpgrade) {
    for (bool upgrade : {false, true}) {
        RunWorld w([upgrade](game::PlayerData& d) { d.BoostingCombo = upgrade; });
        auto& stats = w.engine->service<game::RunStats>();
        auto& p = w.player();
        const int threshold = upgrade ? 15 : 18;
        // The loop stops one step short, at 17 or 14, so that the next call alone is what starts
        // the boost.
        for (int i = 1; i < threshold; ++i) p.IncreaseCombo();
        EXPECT_FALSE(p.Boosting);
        p.IncreaseCombo();
        EXPECT_TRUE(p.Boosting);
        EXPECT_FLOAT_EQ(w.time().timeScale, 0.75f) << "the strong run-up is in slow motion";
        EXPECT_FLOAT_EQ(w.game().vignette->intensity, 0.35f);
        // Reaching the threshold again while the boost lasts, in its run-up or its flight,
        // starts no second one.
        w.step(150);
        ASSERT_TRUE(p.Boosting);
        // A whole second run of steps passes the threshold count again during the boost, and the
        // counter of strong boosts must stay at 1.
        for (int i = 0; i < threshold; ++i) p.IncreaseCombo();
        EXPECT_EQ(stats.strongBoosts, 1);
    }
}

// Real-time frames from the start of a boost until it is over.
int boostFrames(RunWorld& w, bool strong) {
    // The boost is a routine that begins at once, up to its first wait, so the loop below already
    // sees Boosting set. The limit of 2000 frames stops a boost that never ends from hanging the
    // test.
    w.player().startRoutine(w.player().Boost(strong));
    int frames = 0;
    while (w.player().Boosting && frames < 2000) {
        w.step();
        ++frames;
    }
    return frames;
}

TEST(PlayerBoost, LastsFourOrSixSecondsOfRealTime) {
    for (bool longer : {false, true}) {
        RunWorld w([longer](game::PlayerData& d) { d.BoostDuration = longer; });
        // A level completed during the boost would change the time scale and with it both the
        // length and the score, so the winning score is put out of reach.
        w.game().currentLevel.winningScore = 100'000;
        const int score = w.game().score;
        const int frames = boostFrames(w, false);
        // 0.5 s run-up at time scale 1, then the boost itself at 4.
        EXPECT_NEAR(frames, 30 + (longer ? 360 : 240), 3);
        // The score follows game time: 0.5 s plus 4 s at scale 4 make 16.5 s, or 50 points at 0.33
        // s each. The longer boost makes 24.5 s, about 74 points.
        EXPECT_NEAR(w.game().score - score, (0.5 + (longer ? 24 : 16)) / 0.33, 2);
        EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f);
        EXPECT_TRUE(w.player().rb->useGravity());
    }
}

TEST(PlayerBoost, StrongBoostRunsAtSixResetsTheComboAndShowsTheRing) {
    RunWorld w;
    // Far from the level's completion, whose slow motion would stretch the boost.
    w.game().currentLevel.winningScore = 100'000;
    auto& p = w.player();
    for (int i = 0; i < 4; ++i) p.IncreaseCombo();
    p.startRoutine(p.Boost(true));
    // A strong boost may draw invincibility as it starts, and the run-up then lasts 1.4 s instead
    // of 1.0, so the draw is read before the number of frames is chosen.
    const bool invincible = p.Invincible;
    // Run-up in slow motion: 1.0 (or 1.4) s of game time.
    w.step(static_cast<int>((invincible ? 1.4 : 1.0) / 0.75 / runtest::kDt) + 2);
    EXPECT_FLOAT_EQ(w.time().timeScale, 6.0f);
    EXPECT_EQ(p.combo, 0);
    EXPECT_FLOAT_EQ(w.game().vignette->intensity, 0.2f);
    EXPECT_FLOAT_EQ(w.pitch(), 1.5f);
    EXPECT_TRUE(p.circleEffect->get<engine::Animator>()->isPlaying("CircleEffectBegin Animation"));
    // Six seconds of real time are 360 frames, with two to spare for the end of the boost to take
    // effect.
    w.step(362);
    EXPECT_FALSE(p.Boosting);
    EXPECT_FALSE(p.Invincible);
    EXPECT_TRUE(p.circleEffect->get<engine::Animator>()->isPlaying("CircleEffectEnd Animation"));
    // Back on the road the combo's tempo returns: combo 0, so time scale 1 and pitch 1.
    w.step(120);
    EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(w.pitch(), 1.0f);
    EXPECT_NEAR(p.rb->position().y, 0.0f, 0.05f);
}

TEST(PlayerBoost, LandingAfterABoostRestoresTheComboTempo) {
    RunWorld w;
    w.game().currentLevel.winningScore = 100'000;
    auto& p = w.player();
    for (int i = 0; i < 3; ++i) p.IncreaseCombo();
    boostFrames(w, false);
    // The boost's raised pitch outlasts the boost itself; it is the landing that gives the tempo
    // back to the combo.
    EXPECT_FLOAT_EQ(w.pitch(), 1.5f);
    // The boost of about 270 frames and these 120 together stay under the seven seconds after
    // which the combo of 3 would lapse and leave nothing to restore.
    w.step(120);
    EXPECT_NEAR(w.time().timeScale, 1.03f, 1e-5f);
    EXPECT_NEAR(w.pitch(), 1.06f, 1e-5f);
}

// A normal boost rises at about 5 m/s and would float on at that speed for 16 s of game
// time: the float levels out at the scene's ceiling and stays there, over the traffic and in
// sight of the road, then the car comes down.
TEST(PlayerBoost, TheFloatLevelsOutAtTheCeiling) {
    RunWorld w;
    w.game().currentLevel.winningScore = 100'000;
    auto& p = w.player();
    // Without a ceiling set in the scene the comparisons below would have no meaning, so the test
    // stops here.
    ASSERT_GT(p.boostCeiling, 0.0f);
    p.startRoutine(p.Boost(false));
    float highest = 0.0f, lowestLate = 1e9f;
    for (int frame = 0; p.Boosting && frame < 2000; ++frame) {
        w.step();
        const float y = p.rb->position().y;
        highest = std::max(highest, y);
        // The last second of the boost, long after it reached the ceiling.
        if (frame > 200) lowestLate = std::min(lowestLate, y);
    }
    EXPECT_LE(highest, p.boostCeiling + 0.2f);
    EXPECT_GE(lowestLate, p.boostCeiling - 0.2f);
    w.step(120);
    EXPECT_NEAR(p.rb->position().y, 0.0f, 0.05f) << "back on the road";
}

TEST(PlayerBoost, InvincibleRunUpDropsThePitchThenRaisesIt) {
    // Seeds are fixed, so the search for a run whose draw makes the car invincible is too.
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        RunWorld w({}, -1.0f, seed);
        auto& p = w.player();
        p.startRoutine(p.Boost(true));
        // A seed whose draw gives no invincibility is dropped along with its world, and the next
        // one is tried.
        if (!p.Invincible) continue;
        EXPECT_FLOAT_EQ(w.pitch(), 0.2f);
        // 1.4 s of game time in slow motion.
        w.step(static_cast<int>(1.3 / 0.75 / runtest::kDt));
        EXPECT_FLOAT_EQ(w.pitch(), 0.2f);
        w.step(static_cast<int>(0.2 / 0.75 / runtest::kDt));
        EXPECT_FLOAT_EQ(w.pitch(), 1.5f);
        EXPECT_FLOAT_EQ(w.time().timeScale, 6.0f);
        return;
    }
    FAIL() << "no seed gave an invincible boost";
}

TEST(PlayerEnd, CrashShowsTheLoseMenuCountsUpAndSaves) {
    RunWorld w([](game::PlayerData& d) { d.HighestScore = 350; });
    // A spawner of its own, started (at the level's speed) before the speed is set.
    game::Spawner& spawner = w.engine->activeScene()->create("Spawner").add<game::Spawner>();
    w.step();
    // The speed can only be set after that frame, since the spawner writes the level's own speed
    // when it starts.
    spawner.EnemyVelocity = 45;
    w.game().currentLevel.winningScore = 10'000;
    w.game().score = 401;
    // The score was written directly, past the clock, so the record is brought level with it by
    // hand.
    w.data().HighestScore = 401;
    for (int i = 0; i < 7; ++i) w.player().EarnGem();
    w.player().hits = 2;
    w.crash();
    ASSERT_TRUE(w.game().ended);
    EXPECT_FLOAT_EQ(w.time().timeScale, 0.75f);
    EXPECT_TRUE(w.find("LoseMenu"));
    EXPECT_FALSE(w.find("PauseButton"));
    EXPECT_FALSE(w.find("PowerupBar"));
    auto* finalScore = w.find("FinalScore")->get<engine::TextLabel>();
    // The counter does not start at zero for a score above 400: it opens at half the score, and
    // 401 / 2 is 200 in whole numbers.
    EXPECT_EQ(finalScore->text(), "200");
    EXPECT_EQ(w.find("HighestScore")->get<engine::TextLabel>()->text(), "401");
    auto* canvas = w.player().canvasAnimator.get();
    EXPECT_TRUE(canvas->getBool("Star 3"));
    EXPECT_TRUE(canvas->getBool("Star 2"));
    EXPECT_FALSE(canvas->isPlaying("Star 1")) << "the level was not won";
    EXPECT_TRUE(w.find("LoseMenu")->find("Panel/Title")->activeSelf());
    EXPECT_FALSE(w.find("LoseMenu")->find("Panel/Completed Title")->activeSelf());
    auto saved = game::PlayerDataFile::load(w.dir.path / "playerData.dat");
    EXPECT_EQ(saved.data.HighestScore, 401);

    // Traffic slows by 10 a frame down to a floor of 5: 45, 35, 25, 15, 5, and then it stays.
    for (float expected : {35.0f, 25.0f, 15.0f, 5.0f, 5.0f}) {
        w.step();
        EXPECT_FLOAT_EQ(spawner.EnemyVelocity, expected);
    }
    game::Spawner::instance = nullptr;
    // Five frames at three points each have passed in the loop above: 200 + 15 = 215.
    EXPECT_EQ(finalScore->text(), "215");
    // By three up to within a hundred of the score, then by one, stopping at it.
    int previous = 215;
    for (int i = 0; i < 400; ++i) {
        w.step();
        const int now = std::stoi(finalScore->text());
        // Within a hundred of 401 means from 301 on. The count goes 215, 218 and so on up to 299,
        // where another three would pass that mark, and then takes single steps to 401. That is
        // 130 frames in all, so the remaining ones check that it stops.
        EXPECT_EQ(now - previous, previous + 3 < 301 ? 3 : (previous < 401 ? 1 : 0)) << previous;
        previous = now;
    }
    EXPECT_EQ(previous, 401);
    EXPECT_EQ(w.find("FinalGems")->get<engine::TextLabel>()->text(), "7");

    engine::Object* menu = w.find("LoseMenu");
    EXPECT_FALSE(menu->find("NextLevelButton")->activeSelf());
    EXPECT_TRUE(menu->find("RestartButton")->activeSelf());
    EXPECT_TRUE(menu->find("HomeButton")->activeSelf());
    EXPECT_TRUE(menu->find("ShopButton")->activeSelf());
    EXPECT_TRUE(menu->find("TripleGemsReward")->activeSelf());
}

TEST(PlayerEnd, AWonLevelShowsTheFirstStarAndTheNextLevelButton) {
    RunWorld w;
    w.game().score = 400;
    w.game().currentLevel.winningScore = 400;
    // The score was set without going through completion, so the flag that completion would raise
    // is set here as well.
    w.game().showNextLevelButton = true;
    // Three hits are one more than the run above allowed itself, and they cost the third star
    // while the second is still given.
    w.player().hits = 3;
    w.crash();
    auto* canvas = w.player().canvasAnimator.get();
    EXPECT_TRUE(canvas->isPlaying("Star 1"));
    EXPECT_TRUE(canvas->getBool("Star 2"));
    EXPECT_FALSE(canvas->getBool("Star 3"));
    // The screen reads as the won level's result, not as a lost run.
    engine::Object* panel = w.find("LoseMenu")->find("Panel");
    EXPECT_FALSE(panel->find("Title")->activeSelf());
    EXPECT_TRUE(panel->find("Completed Title")->activeSelf());
    EXPECT_EQ(w.find("FinalScore")->get<engine::TextLabel>()->text(), "0")
        << "400 is not above 400";
    // Counted up from 0 to 400, then the buttons.
    w.step(260);
    engine::Object* menu = w.find("LoseMenu");
    EXPECT_TRUE(menu->find("NextLevelButton")->activeSelf());
    EXPECT_TRUE(menu->find("RestartButton")->activeSelf());
}

}  // namespace

namespace {

TEST(PlayerEnd, TripleGemsRewardTriplesTheRunsGemsAndTheCounterFollows) {
    RunWorld w([](game::PlayerData& d) { d.Gems = 100; });
    for (int i = 0; i < 7; ++i) w.player().EarnGem();
    w.crash();
    // The wait is 1.2 s of game time, and the ended run goes at 0.75, so it takes 1.6 s of real
    // frames, with two to spare.
    w.step(static_cast<int>(1.2 / 0.75 / runtest::kDt) + 2);
    engine::Object* offer = w.find("TripleGemsReward");
    ASSERT_TRUE(offer) << "shown after a run that earned gems";
    ASSERT_TRUE(offer);
    offer->get<engine::Button>()->click();
    // The house ad plays for five seconds.
    w.step(420);
    // Seven gems become 21. The seven were already in the balance of 107, so only the 14 extra are
    // added to it, which makes 121.
    EXPECT_EQ(w.player().collectedGems, 21);
    EXPECT_EQ(w.data().Gems, 121);
    // The car's own counter, set to the new balance as a plain number.
    EXPECT_EQ(w.find("Gems")->get<engine::TextLabel>()->text(), "121");
    EXPECT_EQ(w.find("FinalGems")->get<engine::TextLabel>()->text(), "21");
    EXPECT_FALSE(offer->activeSelf()) << "offered once";
    // The row under the offer closes up once it has gone.
    const auto* restart = w.find("RestartButton")->get<engine::RectTransform>();
    const auto* home = w.find("HomeButton")->get<engine::RectTransform>();
    EXPECT_FLOAT_EQ(home->anchoredPosition().y, restart->anchoredPosition().y - 165.0f);
}

}  // namespace

namespace {

TEST(PlayerCrash, DebrisTakesTheWreckedCarsPaintAndStopsEmitting) {
    RunWorld w;
    // One shield lets the car survive the crash, so the debris is seen in a run that goes on.
    w.player().ActiveShields = 1;
    engine::Object& car = w.enemy();
    auto paint = engine::Material::make(engine::Material::Shading::Lit, {0.9f, 0.1f, 0.2f, 1.0f});
    car.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(), paint);
    w.touch(car);
    engine::Object* debris = w.find("Debris(Clone)");
    ASSERT_TRUE(debris);
    auto* particles = debris->get<engine::ParticleSystem>();
    // This compares the material object itself, not its colour, so the debris has to share the
    // wrecked car's paint.
    EXPECT_EQ(particles->material, paint);
    EXPECT_TRUE(particles->emissionEnabled);
    w.loop->runFor(0.25, runtest::kDt);
    // The debris stops giving off particles within a quarter of a second, but the effect object is
    // still there to be read.
    EXPECT_FALSE(particles->emissionEnabled);
    EXPECT_TRUE(w.find("EarthShatter")->get<engine::ParticleSystem>()->isPlaying());
}

TEST(PlayerEnd, TheCrashThrowsTheCarAndTurnsTheCamera) {
    RunWorld w;
    auto& p = w.player();
    w.crash();
    // While driving, the car's rotation is frozen; the crash lifts that so physics can tumble it.
    EXPECT_FALSE(p.rb->freezeRotation());
    EXPECT_TRUE(p.cameraAnimator->enabled());
    EXPECT_TRUE(p.cameraAnimator->isPlaying("Camera Death Animation"));
    EXPECT_FLOAT_EQ(w.pitch(), 0.75f);
    w.step(20);
    EXPECT_GT(p.rb->position().y, 0.5f) << "thrown up";
    // Ended: the finger no longer steers.
    const float x = p.rb->position().x;
    // The hold lasts 30 frames, far longer than the two that steering needs to begin, so an input
    // still being read would move the car.
    w.loop->hold(w.screenPoint({4.0f, 0.0f, 12.0f}));
    w.step(30);
    // The tumbling car may drift a hair; a steered one would move metres.
    EXPECT_NEAR(p.rb->position().x, x, 0.01f);
}

}  // namespace
