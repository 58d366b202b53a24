// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "PhysicsScene.h"
#include "engine/physics/CameraRay.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

struct MaskCase {
    // Bit n stands for layer n, so 1u << 9 asks for the ground's layer alone.
    std::uint32_t layers;
    const char* expected;  // nullptr: no hit
};

// PhysicsScene already derives from ::testing::Test, so the parameter comes in through the
// interface class instead of TestWithParam, which would bring a second Test base.
class RayMask : public PhysicsScene, public ::testing::WithParamInterface<MaskCase> {};

// Straight down from above: a box on the ignore-ray layer, a trigger below it, then the road.
TEST_P(RayMask, HitsTheClosestColliderOnTheWantedLayers) {
    // Seen from y = 10 the tops lie at 6.5, 3.5 and 0. Each mask's answer therefore tells which
    // nearer colliders were passed over.
    build([&](Scene& s) {
        ground(s);
        Object& hidden = s.create("Hidden");
        hidden.setLayer(PhysicsWorld::kIgnoreRaycastLayer);
        hidden.setPosition({0, 6, 0});
        hidden.add<BoxCollider>(glm::vec3(1.0f));
        Object& sensor = s.create("Sensor");
        sensor.setLayer(3);
        sensor.setPosition({0, 3, 0});
        sensor.add<BoxCollider>(glm::vec3(1.0f)).setTrigger(true);
    });
    const MaskCase c = GetParam();
    auto hit = world().raycast({{0, 10, 0}, {0, -1, 0}}, PhysicsWorld::kUnlimitedRayLength, c.layers);
    if (!c.expected) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), c.expected);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    // The ray runs straight down from y = 10, so its length is the height lost: 6.5 for the
    // sensor, whose top is at 3.5.
    EXPECT_NEAR(hit->distance, 10.0f - hit->point.y, 1e-3f);
}

// The default mask leaves out the ignore-ray layer but still finds triggers, hence the sensor.
// With every bit set the hidden box comes first, and a layer that holds nothing gives no hit even
// though the ray crosses three colliders.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayMask,
    ::testing::Values(MaskCase{PhysicsWorld::kDefaultRaycastLayers, "Sensor"},
                      MaskCase{~0u, "Hidden"}, MaskCase{1u << 9, "Ground"},
                      MaskCase{1u << 3, "Sensor"}, MaskCase{1u << 2, "Hidden"},
                      MaskCase{1u << 7, nullptr}));

TEST_F(PhysicsScene, RaysStopAtTheirLength) {
    build([&](Scene& s) { ground(s); });
    EXPECT_FALSE(world().raycast({{0, 10, 0}, {0, -1, 0}}, 9.5f));
    // The direction has length 2 here, as callers need not normalise it.
    auto hit = world().raycast({{0, 10, 0}, {0, -2, 0}}, 10.5f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    // The ground has a collider but no Rigidbody, so a hit can come without a body.
    EXPECT_FALSE(hit->body);
    EXPECT_FALSE(world().raycast({{0, 10, 0}, {0, 1, 0}}));
}

TEST(CameraRay, FollowsTheCameraAxesThroughTheScreen) {
    Object cam("Camera");
    cam.setPosition({1, 2, 3});
    // Pitch and yaw are both non-zero and the camera is off the origin, so swapped axes or a
    // forgotten position would show.
    cam.setEulerAngles({30, 45, 0});
    const glm::vec2 screen(540, 960);
    Ray centre = screenPointToRay(cam, 60.0f, screen, screen * 0.5f);
    EXPECT_EQ(centre.origin, cam.position());
    EXPECT_NEAR(glm::dot(centre.direction, cam.forward()), 1.0f, 1e-6f);
    Ray right = screenPointToRay(cam, 60.0f, screen, {540, 480});
    // Screen y grows upwards: 960 is the top edge, and 60 degrees is the full vertical angle.
    Ray top = screenPointToRay(cam, 60.0f, screen, {270, 960});
    EXPECT_NEAR(glm::dot(top.direction, cam.up()), std::sin(glm::radians(30.0f)), 1e-5f)
        << "the top edge is half the vertical field of view up";
    // The horizontal half angle follows from the aspect ratio through the tangent, not by scaling
    // the angle: tan 30 * 0.5625 = 0.325, which is about 18 degrees.
    const float halfWidth = std::atan(std::tan(glm::radians(30.0f)) * 540.0f / 960.0f);
    EXPECT_NEAR(glm::dot(right.direction, cam.right()), std::sin(halfWidth), 1e-5f)
        << "+x of the camera is the right of the screen";
    EXPECT_NEAR(glm::length(right.direction), 1.0f, 1e-6f);
}

TEST_F(PhysicsScene, CameraRayFindsTheRoadUnderTheFinger) {
    build([&](Scene& s) { ground(s); });
    Object& cam = scene().create("Camera");
    cam.setPosition({0, 5, -10});
    // Pitched 30 degrees down: the centre ray meets the road 5 / tan 30 ahead.
    cam.setEulerAngles({30, 0, 0});
    const glm::vec2 screen(1080, 1920);
    auto hit = world().raycast(screenPointToRay(cam, 60.0f, screen, screen * 0.5f), 1000.0f,
                               1u << 9);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, -10.0f + 5.0f / std::tan(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(hit->point.x, 0.0f, 1e-4f);
    // The point is two thirds of the way from the centre to the right edge, which lands about 2.2
    // m to the right on the road.
    auto rightHit = world().raycast(screenPointToRay(cam, 60.0f, screen, {900, 960}), 1000.0f,
                                    1u << 9);
    ASSERT_TRUE(rightHit);
    EXPECT_GT(rightHit->point.x, 0.5f);
    // Half the view angle, 30 degrees, cancels the downward pitch of 30, so this ray runs parallel
    // to the road.
    EXPECT_FALSE(world().raycast(screenPointToRay(cam, 60.0f, screen, {540, 1920}), 1000.0f,
                                 1u << 9))
        << "the top edge looks level: no road there";
}

TEST_F(PhysicsScene, EachPartOfABodyIsFoundByRaysAndContacts) {
    Rigidbody* car = nullptr;
    build([&](Scene& s) {
        Object& root = s.create("Car");
        root.setPosition({0, 5, 0});
        car = &root.add<Rigidbody>();
        car->setUseGravity(false);
        root.add<SphereCollider>(0.5f);
        Object& front = root.createChild("Front");
        front.setLocalPosition({0, 0, 2});
        front.add<BoxCollider>(glm::vec3(1.0f));
        Object& back = root.createChild("Back");
        back.setLocalPosition({0, 0, -2});
        // The collider's own centre adds to the child's place: -2 - 0.5 = -2.5, which is where the
        // probe below looks for it.
        back.add<BoxCollider>(glm::vec3(1.0f)).setCenter({0, 0, -0.5f});
        // Kinematic, so the crash does not knock the post away.
        ball(s, "Post", {0, 5, 6}, false).setKinematic(true);
    });
    struct Probe {
        float z;
        const char* object;
    };
    for (Probe p : {Probe{0, "Car"}, Probe{2, "Front"}, Probe{-2.5f, "Back"}}) {
        auto hit = world().raycast({{0, 10, p.z}, {0, -1, 0}});
        ASSERT_TRUE(hit) << p.object;
        EXPECT_EQ(hit->object->name(), p.object);
        // Whichever part is hit, the body reported is the one on the root, while the object is the
        // part itself.
        EXPECT_EQ(hit->body.get(), car);
    }
    car->setVelocity({0, 0, 10});
    // Front's face at z = 2.5 has 3 m to go to the post's near side at 5.5, which takes 15 steps
    // at 10 m/s. The rest leave room for a wrong second report.
    steps(30);
    const auto& heard = engine.find("Post")->get<physics_test::ContactLog>()->contacts;
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].other->name(), "Front") << "the part that hit";
    EXPECT_EQ(heard[0].otherCollider.get(), engine.find("Front")->get<BoxCollider>());
}

}  // namespace
