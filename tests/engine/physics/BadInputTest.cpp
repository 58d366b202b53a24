// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <limits>
#include <memory>

#include "PhysicsScene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using physics_test::PhysicsScene;
using physics_test::WarningCapture;

namespace {

// Feeds zero, negative, infinite and NaN values to bodies, colliders, rays and world settings, and
// checks that the last good state survives. Setters and colliders report a refusal through a
// warning, which WarningCapture collects so that a test can count them. Most checks then use the
// world normally, to show that the refused value did no harm further in.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(PhysicsScene, UnusableMassesAreRefusedWithAWarning) {
    Rigidbody* body = nullptr;
    build([&](Scene& s) { body = &ball(s, "Ball", {0, 5, 0}, false); });
    body->setMass(2.0f);
    for (float mass : {0.0f, -1.0f, kNaN, kInf}) {
        WarningCapture warnings;
        body->setMass(mass);
        EXPECT_EQ(warnings.lines.size(), 1u) << mass;
        EXPECT_EQ(body->mass(), 2.0f);
    }
    // The impulse checks the mass used for motion as well as the one reported: 4 / 2 gives 2 m/s,
    // with gravity off.
    body->addImpulse({0, 4, 0});
    EXPECT_NEAR(body->velocity().y, 2.0f, 1e-6f);
}

TEST_F(PhysicsScene, EmptyShapesStayOutOfTheWorld) {
    build([&](Scene&) {});
    auto empty = std::make_shared<Mesh>();
    auto badIndex = std::make_shared<Mesh>();
    badIndex->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Index 7 points past the three vertices, so the mesh has data but cannot be used.
    badIndex->indices = {0, 1, 7};
    WarningCapture warnings;
    Object& o = scene().create("Broken");
    o.add<BoxCollider>(glm::vec3(0.0f, 1.0f, 1.0f));
    o.add<BoxCollider>(glm::vec3(1.0f, kNaN, 1.0f));
    o.add<SphereCollider>(0.0f);
    o.add<CapsuleCollider>(-1.0f, 2.0f);
    o.add<MeshCollider>(empty);
    o.add<MeshCollider>(badIndex, false);
    o.add<MeshCollider>(nullptr);
    EXPECT_EQ(warnings.lines.size(), 7u);
    EXPECT_EQ(world().colliderCount(), 0u);
    Object& flat = scene().create("Flat");
    flat.setLocalScale({1, 0, 1});
    auto& box = flat.add<BoxCollider>(glm::vec3(1.0f));
    EXPECT_FALSE(box.inWorld()) << "a scale of zero leaves nothing to collide with";
    flat.setLocalScale({1, 1, 1});
    // The scale has to be usable first: a size of 2 times a scale of 0 would still be flat.
    box.setSize({2, 2, 2});
    EXPECT_TRUE(box.inWorld()) << "a usable size brings it in";
    steps(3);
}

TEST_F(PhysicsScene, NonFiniteValuesNeverReachTheWorld) {
    Rigidbody* body = nullptr;
    build([&](Scene& s) {
        ground(s);
        body = &ball(s, "Ball", {0, 3, 0}, true);
    });
    WarningCapture warnings;
    body->setPosition({kNaN, 0, 0});
    body->setVelocity({0, kInf, 0});
    body->addForce({kNaN, 0, 0});
    body->addImpulse({0, 0, kInf});
    body->addTorque({kNaN, kNaN, kNaN});
    body->setRotation(glm::quat(kNaN, 0, 0, 0));
    EXPECT_EQ(warnings.lines.size(), 6u);
    EXPECT_EQ(body->position(), glm::vec3(0, 3, 0));
    // Code that moves the object itself to nowhere: the body stays put, once warned.
    body->object().setPosition({0, kNaN, 0});
    // Five steps meet the same NaN position, yet the count below rises only from 6 to 7.
    steps(5);
    EXPECT_EQ(warnings.lines.size(), 7u);
    EXPECT_TRUE(std::isfinite(body->position().y));
    body->object().setPosition({0, 3, 0});
    // 60 steps are 1.2 s; the fall of 2.5 m from centre height 3 to 0.5 takes about 0.71 s and
    // leaves time to settle.
    steps(60);
    EXPECT_NEAR(body->position().y, 0.5f, 0.05f) << "the world kept working";
    // The ground lies below this origin, so a miss comes from the direction: one is not a number,
    // the other has no length.
    EXPECT_FALSE(world().raycast({{0, 10, 0}, {kNaN, -1, 0}}));
    EXPECT_FALSE(world().raycast({{0, 10, 0}, {0, 0, 0}}));
    world().setGravity({0, kNaN, 0});
    world().setGravity2D({kInf, 0});
    // Both layer numbers are out of range; the call only has to return, and the gravity checks
    // below concern the two lines above it.
    world().setLayerCollision(-1, 40, false);
    EXPECT_EQ(world().gravity().y, -9.81f);
    EXPECT_EQ(world().gravity2D().y, -9.81f);
}

}  // namespace
