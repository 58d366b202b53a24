// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "run/StressReceiver.h"
#include "run/TraumaInducer.h"

using namespace engine;
using game::StressReceiver;

namespace {

// Checks how trauma builds up, shakes the camera and dies away, in a small scene without a window.
// The constructor registers a scene builder and loads the scene at once, which fills the camera
// and shake pointers; both objects belong to the scene. The builder captures this, so a Rig has to
// stay where it was made. Tests induce stress, step the loop in frames of 0.01 s and compare the
// camera with where it would stand unshaken.
struct Rig {
    Engine engine;
    // Declared after the engine it refers to, so it is built later and destroyed first.
    HeadlessLoop loop{engine};
    Object* camera = nullptr;
    StressReceiver* shake = nullptr;
    Rig() {
        engine.registerScene(2, "Game", [this](Scene& s) {
            Object& rig = s.create("CameraRig");
            camera = &rig.createChild("Main Camera");
            camera->setLocalPosition({0, 6, -9});
            shake = &camera->add<StressReceiver>();
        });
        engine.loadSceneNow(2);
    }
};

TEST(CameraShake, StressIsClampedAndLandingStressCanFillIt) {
    Rig r;
    r.shake->InduceStress(0.8f);
    r.shake->InduceStress(0.8f);
    EXPECT_FLOAT_EQ(r.shake->_trauma, 1.0f);
    // Emptied so that the landing alone has to fill it: 66 / 50 = 1.32, which is clamped to 1.
    r.shake->_trauma = 0.0f;
    // A landing at relative speed 100: (100 - 34) / 50.
    r.shake->InduceStress((100.0f - 34.0f) / 50.0f);
    EXPECT_FLOAT_EQ(r.shake->_trauma, 1.0f);
    r.shake->InduceStress(-5.0f);
    EXPECT_FLOAT_EQ(r.shake->_trauma, 0.0f);
}

TEST(CameraShake, ShakesWithinTheLimitDecaysInGameTimeAndRestoresOnlyItsOwnOffset) {
    Rig r;
    r.shake->InduceStress(0.5f);
    glm::vec3 maxSeen(0.0f);
    // Where the camera would be without the shake: another mover shifts it meanwhile.
    glm::vec3 unshaken = r.camera->localPosition();
    int frames = 0;
    // The frame limit turns a shake that never decays into a failed check instead of an endless
    // loop.
    while (r.shake->_trauma > 0.0f && frames < 1000) {
        r.loop.step(1, 0.01f);
        // Moves the camera from its shaken position. A shake that restored a remembered absolute
        // position would wipe these steps out, and about 0.05 would be missing at the end.
        r.camera->setLocalPosition(r.camera->localPosition() + glm::vec3(0, 0, 0.001f));
        unshaken += glm::vec3(0, 0, 0.001f);
        maxSeen = glm::max(maxSeen, glm::abs(r.camera->localPosition() - unshaken));
        ++frames;
    }
    EXPECT_NEAR(frames, 50, 1) << "half a unit of trauma lasts half a second";
    for (int k = 0; k < 3; ++k) EXPECT_LE(maxSeen[k], 0.375f + 1e-4f);
    EXPECT_GT(maxSeen.x + maxSeen.y + maxSeen.z, 0.01f) << "it did shake";
    // A frame applies its offset before it decays, so the frame that brought the trauma to zero
    // may have left the camera displaced. One more frame takes that offset back.
    r.loop.step(1, 0.01f);
    EXPECT_NEAR(glm::distance(r.camera->localPosition(), unshaken), 0.0f, 1e-5f);
    EXPECT_EQ(r.shake->_lastPosition, glm::vec3(0.0f));
}

TEST(CameraShake, ReducedMotionTakesNoStressAndSettlesAShakeUnderWay) {
    Rig r;
    const glm::vec3 rest = r.camera->localPosition();
    r.shake->InduceStress(0.8f);
    r.loop.step(3, 0.01f);
    ASSERT_NE(r.camera->localPosition(), rest);
    r.engine.settings().setInt("ReducedMotion", 1);
    r.loop.step(1, 0.01f);
    // Three frames of decay left about 0.77, and a fourth would leave 0.76, so an exact zero shows
    // that the trauma was dropped at once.
    EXPECT_EQ(r.shake->_trauma, 0.0f);
    EXPECT_NEAR(glm::distance(r.camera->localPosition(), rest), 0.0f, 1e-5f);
    r.shake->InduceStress(0.5f);
    r.loop.step(5, 0.01f);
    EXPECT_EQ(r.shake->_trauma, 0.0f);
    EXPECT_NEAR(glm::distance(r.camera->localPosition(), rest), 0.0f, 1e-5f);
    // Switched back on, the camera shakes again.
    r.engine.settings().setInt("ReducedMotion", 0);
    r.shake->InduceStress(0.5f);
    EXPECT_FLOAT_EQ(r.shake->_trauma, 0.5f);
}

TEST(CameraShake, PausedGameNeitherMovesNorDecays) {
    Rig r;
    r.shake->InduceStress(0.5f);
    r.loop.step(1, 0.01f);
    r.engine.time().timeScale = 0.0f;
    // The first paused frame still applies the trauma left after the last decay.
    r.loop.step(1, 0.01f);
    glm::vec3 held = r.camera->localPosition();
    r.loop.step(20, 0.01f);
    EXPECT_EQ(r.camera->localPosition(), held);
    // Only the one frame before the pause decayed: 0.5 - 0.01 = 0.49.
    EXPECT_NEAR(r.shake->_trauma, 0.49f, 1e-5f);
}

TEST(CameraShake, InducerStressesEveryShakeInTheScene) {
    Rig r;
    Object& other = r.engine.activeScene()->create("Second Camera");
    // Has to exist before the burst, which hands out its stress inside add: no frame is stepped in
    // this test. The MaximumStress assigned afterwards comes too late to affect the result.
    auto& second = other.add<StressReceiver>();
    Object& burst = r.engine.activeScene()->create("Burst");
    burst.add<game::TraumaInducer>().MaximumStress = 0.6f;  // wakes at once: default stress
    EXPECT_FLOAT_EQ(r.shake->_trauma, 0.6f);
    EXPECT_FLOAT_EQ(second._trauma, 0.6f);
}

}  // namespace
