// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhysicsScene.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsScene;

namespace {

// Sets its body's velocity every physics step, as road objects do.
class Cruise : public Behaviour {
    ENGINE_COMPONENT(Cruise)
public:
    explicit Cruise(glm::vec3 v) : velocity(v) {}
    glm::vec3 velocity;
    // Written again each step, so whatever a collision or gravity did to the velocity is
    // overwritten at the next one. The object must already carry a Rigidbody, as the pointer is
    // used unchecked.
    void physicsStep() override { object().get<Rigidbody>()->setVelocity(velocity); }
};

// The box is 2 m wide and centred on `at`, so a gate at z = 0 spans z -1 to 1. It has no Rigidbody
// and so does not add to bodyCount().
Object& gate(Scene& s, const glm::vec3& at) {
    Object& g = s.create("Gate");
    g.setTag("Gate");
    g.setPosition(at);
    g.add<BoxCollider>(glm::vec3(2.0f)).setTrigger(true);
    g.add<ContactLog>();
    return g;
}

TEST_F(PhysicsScene, TriggerReportsOneEntryPerEntryToBothSides) {
    Object* g = nullptr;
    Rigidbody* car = nullptr;
    build([&](Scene& s) {
        g = &gate(s, {0, 5, 0});
        car = &ball(s, "Car", {0, 5, -3}, false);
    });
    // Kept as a reference so that the test can turn the car round later. Setting the velocity on
    // the body would last one step at most.
    auto& cruise = car->object().add<Cruise>(glm::vec3(0, 0, 5));
    // 3 m to the far side at 5 m/s: about 30 steps inside the gate.
    steps(60);
    ContactLog& gateLog = *g->get<ContactLog>();
    ContactLog& carLog = *car->object().get<ContactLog>();
    // An assert rather than an expect, because the lines below index the first entry.
    ASSERT_EQ(gateLog.triggers.size(), 1u);
    EXPECT_EQ(gateLog.triggers[0].otherTag, "Car");
    EXPECT_EQ(gateLog.triggers[0].other.get(), &car->object());
    EXPECT_EQ(gateLog.triggers[0].otherCollider.get(), car->object().get<SphereCollider>());
    ASSERT_EQ(carLog.triggers.size(), 1u);
    EXPECT_EQ(carLog.triggers[0].otherTag, "Gate");
    EXPECT_TRUE(gateLog.contacts.empty() && carLog.contacts.empty()) << "a trigger never touches";
    EXPECT_GT(car->position().z, 2.0f) << "and never stops anything";
    // The first 60 steps took the car 6 m, from z = -3 to 3. The same number back crosses the gate
    // again, and having left it in between makes this a second entry.
    cruise.velocity = {0, 0, -5};
    steps(60);
    EXPECT_EQ(gateLog.triggers.size(), 2u);
    EXPECT_EQ(carLog.triggers.size(), 2u);
}

TEST_F(PhysicsScene, ContactBeginCarriesTheOtherTagAndRelativeVelocity) {
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
    build([&](Scene& s) {
        a = &ball(s, "Player", {-3, 5, 0}, false);
        b = &ball(s, "Enemy", {3, 5, 0}, false);
    });
    a->setVelocity({10, 0, 0});
    b->setVelocity({-5, 0, 0});
    // The surfaces start 5 m apart and close at 15 m/s, so they meet after a third of a second,
    // about 17 steps. The other steps would show a contact reported twice.
    steps(30);
    ContactLog& la = *a->object().get<ContactLog>();
    ContactLog& lb = *b->object().get<ContactLog>();
    ASSERT_EQ(la.contacts.size(), 1u);
    ASSERT_EQ(lb.contacts.size(), 1u);
    EXPECT_EQ(la.contacts[0].otherTag, "Enemy");
    EXPECT_EQ(lb.contacts[0].otherTag, "Player");
    // The value is the other's velocity minus the receiver's, as it was before the impact changed
    // either: -5 - 10 = -15 for a, and 10 - (-5) = 15 for b.
    EXPECT_NEAR(glm::length(la.contacts[0].relativeVelocity), 15.0f, 1e-4f);
    EXPECT_NEAR(la.contacts[0].relativeVelocity.x, -15.0f, 1e-4f) << "the other's, seen from me";
    EXPECT_NEAR(lb.contacts[0].relativeVelocity.x, 15.0f, 1e-4f);
    EXPECT_NEAR(la.contacts[0].normal.x, -1.0f, 1e-3f) << "from the other towards me";
    EXPECT_NEAR(lb.contacts[0].normal.x, 1.0f, 1e-3f);
    EXPECT_NEAR(la.contacts[0].point.y, 5.0f, 1e-3f);
}

TEST_F(PhysicsScene, LayersThatDoNotCollidePassThrough) {
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
    build([&](Scene& s) {
        a = &ball(s, "A", {-2, 5, 0}, false);
        b = &ball(s, "B", {2, 5, 0}, false);
        a->object().setLayer(4);
        b->object().setLayer(5);
    });
    // Set as (4, 5) and asked as (5, 4) on the next line, since the rule has to hold for the pair
    // in either order.
    world().setLayerCollision(4, 5, false);
    EXPECT_FALSE(world().layersCollide(5, 4));
    a->setVelocity({5, 0, 0});
    b->setVelocity({-5, 0, 0});
    steps(40);
    EXPECT_TRUE(a->object().get<ContactLog>()->contacts.empty());
    // Forty steps of 0.1 m carry a from x = -2 to 2. This bound catches a push forwards and the
    // next one a slowdown, so together they show that meeting b at x = 0 left no trace.
    EXPECT_LT(a->position().x, -2.0f + 40 * kStep * 5 + 1e-3f);
    EXPECT_GT(a->position().x, 1.9f) << "it went through";
}

TEST_F(PhysicsScene, RemovingObjectsInsideHandlersIsSafe) {
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
    Object* g = nullptr;
    build([&](Scene& s) {
        a = &ball(s, "A", {-3, 5, 0}, false);
        b = &ball(s, "B", {3, 5, 0}, false);
        g = &gate(s, {0, 5, 0});
    });
    int calls = 0;
    // ContactLog calls onContact for trigger entries as well as contacts, so a ball that enters
    // the gate removes it through this same handler. The other object may already be gone when the
    // call comes, hence the null check.
    auto removeOther = [&](ContactLog& self, const Contact& c) {
        ++calls;
        if (Object* other = c.other.get()) self.engine().destroyImmediate(*other);
    };
    a->object().get<ContactLog>()->onContact = removeOther;
    b->object().get<ContactLog>()->onContact = removeOther;
    // Here the object removes itself while its own handler is running, the other case the dispatch
    // has to survive.
    g->get<ContactLog>()->onContact = [&](ContactLog& self, const Contact&) {
        ++calls;
        self.engine().destroyImmediate(self.object());
    };
    a->setVelocity({5, 0, 0});
    b->setVelocity({-5, 0, 0});
    steps(30);
    // The balls reach the gate at x = -1.5 and 1.5 after about 15 steps and each other after about
    // 25. That gives at least one call for the gate and one for the balls, while the exact count
    // depends on who is told first.
    EXPECT_GE(calls, 2);
    EXPECT_EQ(engine.find("Gate"), nullptr);
    EXPECT_TRUE(engine.find("A") == nullptr || engine.find("B") == nullptr)
        << "the first side to hear of the contact removed the other";
    EXPECT_LE(world().bodyCount(), 1u);
    // Steps on after the removals, so that anything the world still held of the destroyed objects
    // would be used here.
    steps(10);
}

TEST_F(PhysicsScene, PooledObjectReportsEntriesAgainAfterReactivation) {
    Object* g = nullptr;
    Rigidbody* gem = nullptr;
    build([&](Scene& s) {
        g = &gate(s, {0, 5, 0});
        gem = &ball(s, "Gem", {0, 5, 0}, false);
    });
    ContactLog& gateLog = *g->get<ContactLog>();
    steps(5);
    EXPECT_EQ(gateLog.triggers.size(), 1u) << "resting inside: one entry";
    gem->object().setActive(false);
    steps(3);
    // Switching the object off takes its body out of the world, which is what ends the overlap.
    EXPECT_EQ(world().bodyCount(), 0u);
    gem->object().setActive(true);
    steps(3);
    EXPECT_EQ(gateLog.triggers.size(), 2u);
    // Back in the pool and out again between two steps still counts as a new entry.
    gem->object().setActive(false);
    // No step runs between the two calls, so the world can't see the gap by comparing overlaps
    // from step to step. Leaving the world must itself forget the old entry.
    gem->object().setActive(true);
    steps(3);
    EXPECT_EQ(gateLog.triggers.size(), 3u);
    EXPECT_EQ(gem->object().get<ContactLog>()->triggers.size(), 3u);
}

TEST_F(PhysicsScene, ObjectsPlacedByCodeMeetBodiesAtRest) {
    Rigidbody* resting = nullptr;
    Object* g = nullptr;
    build([&](Scene& s) {
        resting = &ball(s, "Resting", {0, 5, 0}, false);
        g = &gate(s, {10, 5, 0});
    });
    steps(3);
    ContactLog& log = *resting->object().get<ContactLog>();
    EXPECT_TRUE(log.triggers.empty());
    // A trigger moved onto the body, then one made on top of it.
    g->setPosition({0, 5, 0.5f});
    // Neither the ball nor the gate has a velocity, so the entry can come from nothing but the
    // changed position. The gate now spans z -0.5 to 1.5, over the ball at 0.
    steps(2);
    EXPECT_EQ(log.triggers.size(), 1u);
    gate(scene(), {0, 5, -0.5f});
    steps(2);
    EXPECT_EQ(log.triggers.size(), 2u);
    // A wall moved into the body's way stops it.
    Object& wall = scene().create("Wall");
    wall.add<BoxCollider>(glm::vec3(4.0f, 4.0f, 1.0f));
    wall.setPosition({0, 5, 20});
    // Lets the world take in the wall at its far place first, so that the next line tests a move
    // and not a new collider.
    steps(1);
    wall.setPosition({0, 5, 3});
    resting->setVelocity({0, 0, 5});
    steps(30);
    EXPECT_EQ(log.contacts.size(), 1u);
    // The wall's near face is at z = 2.5, which stops a ball of radius 0.5 with its centre near 2.
    // Unhindered it would travel 30 * 0.1 = 3 m.
    EXPECT_LT(resting->position().z, 2.6f);
}

}  // namespace

// A road piece that only moves costs no box while it has no collider; a trigger riding on it
// still meets what it passes, and a solid shape added later collides as on any body.
TEST_F(PhysicsScene, ABodyWithoutShapesMovesAtNoBoxCost) {
    Object* g = nullptr;
    Object* piece = nullptr;
    build([&](Scene& s) {
        g = &gate(s, {0, 5, 6});
        piece = &s.create("Piece");
        piece->setPosition({0, 5, 0});
        auto& body = piece->add<Rigidbody>();
        body.setUseGravity(false);
        body.setFreezeRotation(true);
    });
    piece->add<Cruise>(glm::vec3(0, 0, 5));
    steps(2);
    steps(10);
    EXPECT_EQ(world().boxUpdates(), 0u) << "nothing to touch, so no box";
    EXPECT_NEAR(piece->position().z, 5.0f * 12 * 0.02f, 1e-4f);

    // The child has no body of its own and rides on the piece's. It starts near z = 1.2 and 60
    // steps carry it to about 7.2, through the near side of the gate at z = 5.
    Object& sensor = piece->createChild("Sensor");
    sensor.setTag("Sensor");
    sensor.add<SphereCollider>(0.5f).setTrigger(true);
    sensor.add<ContactLog>();
    steps(60);
    ASSERT_EQ(g->get<ContactLog>()->triggers.size(), 1u);
    EXPECT_EQ(g->get<ContactLog>()->triggers[0].otherTag, "Sensor");
    // The count covers the latest step and not the whole run, or 60 steps of a moving sensor would
    // have added up to more than one.
    EXPECT_EQ(world().boxUpdates(), 1u) << "the sensor's box, as it follows the piece";

    // Cruise has to be off before gravity can act, since it would put the old velocity back at
    // every step.
    piece->get<Cruise>()->setEnabled(false);
    piece->get<Rigidbody>()->setVelocity(glm::vec3(0.0f));
    piece->get<Rigidbody>()->setUseGravity(true);
    piece->setPosition({0, 3, 0});
    ground(scene());
    piece->add<BoxCollider>(glm::vec3(1.0f));
    steps(100);
    EXPECT_NEAR(piece->position().y, 0.5f, 0.05f) << "a solid piece rests on the ground";
}
