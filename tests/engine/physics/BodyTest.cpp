// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <memory>

#include "PhysicsScene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsScene;

namespace {

// Checks how rigid bodies move, collide and follow placement by code, against values worked out by
// hand from the laws of motion. A test fills the scene inside build, keeps pointers to the bodies
// it needs, and advances the world with steps, each lasting kStep seconds (0.02 s by the numbers
// used here). Contacts are read from the ContactLog on an object, and ray casts and counts show
// what the world itself holds. The expected values take this constant for gravity, so it has to
// equal the world's default, which one of the tests compares.
constexpr float kG = 9.81f;

// A unit cube centred on the origin, counter-clockwise outside.
std::shared_ptr<Mesh> cubeMesh() {
    auto mesh = std::make_shared<Mesh>();
    // The three low bits of i pick the signs of x, y and z, so i = 5 gives (0.5, -0.5, 0.5). The
    // index list below depends on this order.
    for (int i = 0; i < 8; ++i)
        mesh->positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    // Two triangles a face, wound so that the normal points outwards: 0, 2, 1 lies on the face z =
    // -0.5 and its normal points to negative z.
    mesh->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return mesh;
}

// A flat square of triangles at y = 0, facing up.
std::shared_ptr<Mesh> floorMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-20, 0, -20}, {20, 0, -20}, {-20, 0, 20}, {20, 0, 20}};
    // Going from vertex 0 to 2 to 1 turns the normal to positive y; swapping two indices would
    // make the floor face down.
    mesh->indices = {0, 2, 1, 1, 2, 3};
    return mesh;
}

enum class Shape { Sphere, Box, Capsule, Hull };

struct DropCase {
    Shape shape;
    bool meshGround;
    // This is the gap between the lowest point of the shape and the ground, not the height of its
    // centre, so one fall formula serves all shapes.
    float height;
};

class Drop : public PhysicsScene, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, LandsWithinOneStepOfTheFreeFallTime) {
    const DropCase c = GetParam();
    ContactLog* log = nullptr;
    build([&](Scene& s) {
        if (c.meshGround) {
            Object& g = s.create("Ground");
            g.setTag("Ground");
            g.add<MeshCollider>(floorMesh(), false);
        } else {
            ground(s);
        }
        Object& o = s.create("Faller");
        // Every shape's lowest point starts `height` above the ground.
        float halfHeight = c.shape == Shape::Capsule ? 1.0f : 0.5f;
        // The capsule is 2 high in all, so with a gap of 1 its centre starts at 2; the other
        // shapes reach 0.5 below their centre.
        o.setPosition({0.0f, c.height + halfHeight, 0.0f});
        o.add<Rigidbody>().setMass(3.0f);
        switch (c.shape) {
            case Shape::Sphere: o.add<SphereCollider>(0.5f); break;
            case Shape::Box: o.add<BoxCollider>(glm::vec3(1.0f)); break;
            case Shape::Capsule: o.add<CapsuleCollider>(0.5f, 2.0f); break;
            case Shape::Hull: o.add<MeshCollider>(cubeMesh()); break;
        }
        log = &o.add<ContactLog>();
    });
    // Time of a free fall from rest, t = sqrt(2h / g). The mass of 3 does not enter it. A gap of 2
    // m gives about 0.639 s.
    const double expected = std::sqrt(2.0 * c.height / kG);
    // For 0.639 s the cast cuts 31.9 steps to 31, and the ten extra ones make sure that the
    // landing is included.
    steps(static_cast<int>(expected / kStep) + 10);
    ASSERT_EQ(log->contacts.size(), 1u) << "one landing, however long it rests";
    EXPECT_NEAR(log->contactTimes[0], expected, kStep + 1e-4);
    EXPECT_EQ(log->contacts[0].otherTag, "Ground");
    // The impact speed is g * t, about 6.26 m/s for 2 m. The tolerance is the speed gained in one
    // and a half steps, about 0.29 m/s, as contact is only noticed at a step.
    EXPECT_NEAR(glm::length(log->contacts[0].relativeVelocity), kG * expected, kG * kStep * 1.5);
    EXPECT_GT(log->contacts[0].relativeVelocity.y, 0.0f) << "the ground rises towards the faller";
    steps(50);
    EXPECT_NEAR(log->object().position().y, c.shape == Shape::Capsule ? 1.0f : 0.5f, 0.06f)
        << "it rests on the ground";
    EXPECT_EQ(log->contacts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Drop,
                         ::testing::Values(DropCase{Shape::Sphere, false, 2.0f},
                                           DropCase{Shape::Box, false, 2.0f},
                                           DropCase{Shape::Capsule, false, 1.0f},
                                           DropCase{Shape::Hull, false, 3.0f},
                                           DropCase{Shape::Sphere, true, 2.0f},
                                           DropCase{Shape::Hull, true, 1.5f}));

struct PushCase {
    float mass;
    glm::vec3 push;
};

class Push : public PhysicsScene, public ::testing::WithParamInterface<PushCase> {};

TEST_P(Push, ImpulseChangesVelocityAtOnceAndForceOverOneStep) {
    const PushCase c = GetParam();
    Rigidbody* kicked = nullptr;
    Rigidbody* pushed = nullptr;
    build([&](Scene& s) {
        kicked = &ball(s, "Kicked", {-5, 5, 0}, false);
        pushed = &ball(s, "Pushed", {5, 5, 0}, false);
        kicked->setMass(c.mass);
        pushed->setMass(c.mass);
    });
    kicked->addImpulse(c.push);
    pushed->addForce(c.push);
    // An impulse changes velocity by push / mass: {10, 0, -4} on 2.5 gives (4, 0, -1.6) m/s at
    // once.
    const glm::vec3 jump = c.push / c.mass;
    EXPECT_NEAR(glm::length(kicked->velocity() - jump), 0.0f, 1e-5f);
    EXPECT_EQ(pushed->velocity(), glm::vec3(0.0f)) << "a force waits for the step";
    steps(1);
    // The same numbers as a force act for 0.02 s only, which gives (0.08, 0, -0.032) m/s.
    const glm::vec3 expected = c.push * kStep / c.mass;
    EXPECT_NEAR(glm::length(pushed->velocity() - expected), 0.0f, 1e-5f);
    // Further steps must add nothing: a force is used up by the step that applies it. Gravity is
    // off, so both velocities should hold.
    steps(3);
    EXPECT_NEAR(glm::length(pushed->velocity() - expected), 0.0f, 1e-5f) << "one step only";
    EXPECT_NEAR(glm::length(kicked->velocity() - jump), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Masses, Push,
                         ::testing::Values(PushCase{1.0f, {0, 5, 0}}, PushCase{2.5f, {10, 0, -4}},
                                           PushCase{0.25f, {0, 3, 7}}));

TEST_F(PhysicsScene, GravitySwitchKeepsOrBendsTheVerticalSpeed) {
    Rigidbody* floater = nullptr;
    Rigidbody* faller = nullptr;
    build([&](Scene& s) {
        floater = &ball(s, "Floater", {-5, 10, 0}, false);
        faller = &ball(s, "Faller", {5, 10, 0}, true);
    });
    floater->setVelocity({0, 3, 0});
    faller->setVelocity({0, 3, 0});
    steps(10);
    EXPECT_FLOAT_EQ(floater->velocity().y, 3.0f);
    // Ten steps take 9.81 * 0.2 = 1.962 m/s off the initial 3 and leave about 1.04.
    EXPECT_NEAR(faller->velocity().y, 3.0f - kG * 10 * kStep, 1e-4f);
    floater->setUseGravity(true);
    faller->setUseGravity(false);
    // Switching gravity off must keep the speed reached so far, so it is saved here for an exact
    // comparison after the steps.
    const float held = faller->velocity().y;
    steps(5);
    EXPECT_NEAR(floater->velocity().y, 3.0f - kG * 5 * kStep, 1e-4f);
    EXPECT_FLOAT_EQ(faller->velocity().y, held);
    EXPECT_EQ(world().gravity(), glm::vec3(0, -kG, 0));
    EXPECT_EQ(world().gravity2D(), glm::vec2(0, -kG));
}

TEST_F(PhysicsScene, FrozenRotationIgnoresTorqueUntilUnfrozen) {
    Rigidbody* body = nullptr;
    build([&](Scene& s) {
        body = &ball(s, "Spinner", {0, 5, 0}, false);
        body->setFreezeRotation(true);
    });
    const glm::quat start = body->object().rotation();
    body->addTorque({0, 20, 0});
    steps(5);
    EXPECT_EQ(body->angularVelocity(), glm::vec3(0.0f));
    EXPECT_EQ(body->object().rotation(), start);
    body->setFreezeRotation(false);
    body->addTorque({0, 20, 0});
    steps(5);
    EXPECT_GT(body->angularVelocity().y, 0.1f);
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 0.9999 is a turn of about 1.6 degrees. The absolute value is needed because q and -q are the
    // same rotation.
    EXPECT_LT(std::abs(glm::dot(body->object().rotation(), start)), 0.9999f) << "it turned";
}

// A frozen axis takes no push, neither a hit nor a velocity or impulse given by code, while
// the free axes fall and bounce as before; code still places the body along it.
TEST_F(PhysicsScene, FrozenPositionAxisTakesNoPushButCodeMovesIt) {
    Rigidbody* held = nullptr;
    Rigidbody* thrown = nullptr;
    build([&](Scene& s) {
        held = &ball(s, "Held", {0, 5, 0}, true);
        held->setFreezePosition({false, false, true});
        // The small x offset makes the hit slanted, so the held ball can still be pushed along its
        // free axes.
        thrown = &ball(s, "Thrown", {0.2f, 5, 3}, false);
        thrown->setMass(20.0f);
    });
    thrown->setVelocity({0, 0, -15});
    steps(15);
    ASSERT_GT(held->object().get<ContactLog>()->contacts.size(), 0u) << "the hit happened";
    EXPECT_FLOAT_EQ(held->position().z, 0.0f);
    EXPECT_EQ(held->velocity().z, 0.0f);
    // Falling alone takes off only about 0.47 m in 15 steps, so a height below 4 also needs the
    // downward part of the hit.
    EXPECT_LT(held->position().y, 4.0f) << "gravity still pulls";
    held->setVelocity({1, 2, 3});
    held->addImpulse({0, 0, 5});
    // No step lies between the calls and this check, so the z part of both has to be dropped as
    // they are made.
    EXPECT_EQ(held->velocity(), glm::vec3(1, 2, 0));
    steps(3);
    EXPECT_FLOAT_EQ(held->position().z, 0.0f);
    held->setPosition({0, 5, 4});
    steps(1);
    EXPECT_FLOAT_EQ(held->position().z, 4.0f);
    held->setFreezePosition(glm::bvec3(false));
    // Five steps at 5 m/s cover 0.5 m from z = 4. Any push kept back while the axis was frozen
    // would show here as extra distance.
    held->addImpulse({0, 0, 5});
    steps(5);
    EXPECT_NEAR(held->position().z, 4.5f, 1e-3f) << "free again, at 5 m/s";
}

TEST_F(PhysicsScene, PlacementSetByCodeIsWhereTheWorldSeesTheBody) {
    Rigidbody* body = nullptr;
    Object* wall = nullptr;
    build([&](Scene& s) {
        body = &ball(s, "Mover", {0, 5, 0}, false);
        wall = &s.create("Wall");
        wall->add<BoxCollider>(glm::vec3(1.0f));
        wall->setPosition({0, 5, 10});
    });
    body->setVelocity({0, 0, 1});
    steps(1);
    // The car steers this way: a direct move, velocity kept.
    body->setPosition({2, 5, 0});
    EXPECT_EQ(body->position(), glm::vec3(2, 5, 0));
    // Cast before the next step on purpose: the world has to know the new place by now, not only
    // after it has stepped.
    auto hit = world().raycast({{2, 20, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &body->object()) << "ray casts see the move at once";
    steps(1);
    // The velocity of 1 m/s set before the move is still there and carries the body one step along
    // z.
    EXPECT_NEAR(body->position().z, kStep, 1e-5f);
    EXPECT_FLOAT_EQ(body->position().x, 2.0f);
    // Moving the object itself counts too, and so does moving a collider without a body.
    body->object().setPosition({-3, 5, 0});
    wall->setPosition({-3, 5, 6});
    steps(1);
    EXPECT_NEAR(body->position().x, -3.0f, 1e-6f);
    // The ray starts at z = 2, beyond the moved ball, and runs to the wall's new place. The wall's
    // front face is at 6 - 0.5 = 5.5; at its old x of 0 the ray would miss it.
    hit = world().raycast({{-3, 5, 2}, {0, 0, 1}}, 100.0f, ~0u);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), wall);
    EXPECT_NEAR(hit->point.z, 5.5f, 1e-3f);
}

TEST_F(PhysicsScene, TemplateCopiesGetBodiesOfTheirOwn) {
    Object* tmpl = nullptr;
    build([&](Scene& s) {
        tmpl = &s.createTemplate("Car");
        tmpl->add<Rigidbody>().setUseGravity(false);
        Object& body = tmpl->createChild("Body");
        body.add<BoxCollider>(glm::vec3(1, 1, 2));
        body.setLocalPosition({0, 0.5f, 0});
    });
    EXPECT_EQ(world().bodyCount(), 0u) << "templates never enter the world";
    Object& a = engine.instantiate(*tmpl, {-4, 0, 0}, glm::quat(1, 0, 0, 0));
    Object& b = engine.instantiate(*tmpl, {4, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(world().bodyCount(), 2u);
    EXPECT_EQ(world().colliderCount(), 2u);
    a.get<Rigidbody>()->setVelocity({0, 0, 10});
    steps(5);
    // 10 m/s for 0.1 s. The other copy has to stay at 0, which shows that the two do not share a
    // body.
    EXPECT_NEAR(a.position().z, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(b.position().z, 0.0f);
    // The child's collider travels with its parent's body.
    auto hit = world().raycast({{-4, 10, 1}, {0, -1, 0}});
    // The box is 1 high and centred 0.5 above the car, so its top is at y = 1. The hit names the
    // child as the object but the parent's body as the body.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), a.find("Body"));
    EXPECT_EQ(hit->body.get(), a.get<Rigidbody>());
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    // The counts are read without a step in between, so body and child collider must leave the
    // world within this call.
    engine.destroyImmediate(a);
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_EQ(world().colliderCount(), 1u);
}

TEST_F(PhysicsScene, KinematicBodyIsMovedOnlyByCodeAndPushesOthers) {
    Rigidbody* pusher = nullptr;
    Rigidbody* pushed = nullptr;
    build([&](Scene& s) {
        pusher = &ball(s, "Pusher", {0, 5, 0}, true);
        pusher->setKinematic(true);
        // Both balls have radius 0.5, so centres 1.2 apart leave a gap of 0.2, which the pusher
        // closes in four moves of 0.05.
        pushed = &ball(s, "Pushed", {0, 5, 1.2f}, false);
    });
    for (int i = 0; i < 10; ++i) {
        pusher->object().translate({0, 0, 0.05f});
        steps(1);
    }
    EXPECT_FLOAT_EQ(pusher->position().y, 5.0f) << "no gravity on a kinematic body";
    EXPECT_NEAR(pusher->position().z, 0.5f, 1e-5f);
    EXPECT_GT(pushed->velocity().z, 0.5f);
    EXPECT_GT(pushed->object().get<ContactLog>()->contacts.size(), 0u);
}

}  // namespace

// A step recomputes the collision boxes of what can move (bodies, and colliders code moved),
// not those of static colliders, however many there are; a static collider moved by code
// gets its new box, and a body rests on it where it now is.
TEST_F(PhysicsScene, AStaticColliderKeepsItsBoxUntilCodeMovesIt) {
    Object* slab = nullptr;
    // This local name hides the ball() helper that the other tests use, so the ball is put
    // together by hand below.
    Object* ball = nullptr;
    build([&](Scene& s) {
        slab = &ground(s);
        // The walls stand at z = 30, far from the ball. They are there to be counted if a step
        // were to recompute static boxes.
        for (int i = 0; i < 20; ++i) {
            Object& wall = s.create("Wall");
            wall.setPosition({-30.0f + 3.0f * i, 5.0f, 30.0f});
            wall.add<BoxCollider>(glm::vec3(1.0f));
        }
        ball = &s.create("Ball");
        ball->setPosition({0.0f, 2.0f, 0.0f});
        ball->add<Rigidbody>();
        ball->add<SphereCollider>(0.5f);
    });
    steps(1);
    steps(1);
    // boxUpdates covers the latest step and is no running total: the equal value after 30 more
    // steps depends on that.
    const std::size_t oneBody = world().boxUpdates();
    EXPECT_GE(oneBody, 1u);
    EXPECT_LE(oneBody, 2u) << "the ball's box, at most once per detection";
    steps(30);
    EXPECT_EQ(world().boxUpdates(), oneBody);

    slab->setPosition({0.0f, -2.5f, 0.0f});
    steps(1);
    // The moved slab adds its own box to this step only; one step later the count is back to the
    // ball's alone.
    EXPECT_GT(world().boxUpdates(), oneBody);
    steps(1);
    EXPECT_EQ(world().boxUpdates(), oneBody);
    steps(100);
    // The slab's top is now at -2, half a unit above its centre, and the ball's radius adds 0.5.
    // 100 steps are 2 s, ample for the drop of 2 m.
    EXPECT_NEAR(ball->position().y, -1.5f, 0.05f) << "resting on the lowered slab";
}
