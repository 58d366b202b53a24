// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhysicsScene.h"
#include "engine/physics/CameraRay.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsScene;

namespace {

// Sets the body's velocity every physics step, the way road objects move.
class Drive : public Behaviour {
    ENGINE_COMPONENT(Drive)
public:
    glm::vec3 velocity{0.0f};
    void physicsStep() override { object().get<Rigidbody>()->setVelocity(velocity); }
};

// The shape of a run: a car with frozen rotation on the road, a near-miss sensor riding on it
// on the ignore-ray layer, a camera behind, and traffic and a gem coming down the road.
class RoadScenario : public PhysicsScene {
protected:
    void SetUp() override {
        build([&](Scene& s) {
            ground(s);
            car = &s.create("Player");
            car->setTag("Player");
            car->setPosition({0, 0.5f, 0});
            auto& body = car->add<Rigidbody>();
            body.setFreezeRotation(true);
            car->add<BoxCollider>(glm::vec3(1.2f, 1.0f, 2.0f));
            car->add<ContactLog>();
            sensor = &car->createChild("Sensor");
            sensor->setLayer(PhysicsWorld::kIgnoreRaycastLayer);
            // Clear of the road, which it would otherwise report too.
            auto& volume = sensor->add<BoxCollider>(glm::vec3(4.0f, 1.0f, 3.0f));
            volume.setTrigger(true);
            volume.setCenter({0, 0.2f, 0});
            sensor->add<ContactLog>();
            camera = &s.create("Camera");
            camera->setPosition({0, 4, -8});
            camera->setEulerAngles({20, 0, 0});
        });
        steps(5);
    }

    Object& roadObject(const std::string& tag, const glm::vec3& at, bool trigger) {
        Object& o = scene().create(tag);
        o.setTag(tag);
        o.setPosition(at);
        o.add<Rigidbody>().setUseGravity(false);
        o.add<BoxCollider>(glm::vec3(0.8f)).setTrigger(trigger);
        o.add<Drive>().velocity = {0, 0, -30};
        o.add<ContactLog>();
        return o;
    }

    Object* car = nullptr;
    Object* sensor = nullptr;
    Object* camera = nullptr;
};

TEST_F(RoadScenario, CarRestsWithoutHearingItsOwnSensor) {
    EXPECT_TRUE(sensor->get<ContactLog>()->triggers.empty());
    EXPECT_EQ(car->get<ContactLog>()->contacts.size(), 1u);
    EXPECT_EQ(car->get<ContactLog>()->contacts[0].otherTag, "Ground");
    // Tapping the car: the sensor around it is on the ignore-ray layer.
    const glm::vec2 screen(540, 960);
    const glm::vec2 onCar(270, 480 - 120);
    auto hit = world().raycast(screenPointToRay(*camera, 60.0f, screen, onCar));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Player");
}

TEST_F(RoadScenario, TrafficPassingAndHittingReportsEachOnce) {
    Object& passing = roadObject("Enemy", {1.8f, 0.6f, 30}, false);
    Object& gem = roadObject("Gem", {0, 0.6f, 45}, true);
    Object& crash = roadObject("Enemy", {0, 0.6f, 60}, false);
    ContactLog& sensorLog = *sensor->get<ContactLog>();
    ContactLog& carLog = *car->get<ContactLog>();
    // The passing car is past after about a second; stop before the crash.
    for (int i = 0; i < 150; ++i) {
        steps(1);
        if (crash.position().z < 4.0f) break;
    }
    ASSERT_EQ(sensorLog.triggers.size(), 2u) << "the passing car and the gem, once each";
    EXPECT_EQ(sensorLog.triggers[0].other.get(), &passing);
    EXPECT_EQ(gem.get<ContactLog>()->triggers.size(), 2u) << "the gem met the sensor and the car";
    EXPECT_EQ(carLog.contacts.size(), 1u) << "only the road so far";
    steps(20);
    ASSERT_EQ(carLog.contacts.size(), 2u);
    EXPECT_EQ(carLog.contacts[1].otherTag, "Enemy");
    EXPECT_NEAR(carLog.contacts[1].relativeVelocity.z, -30.0f, 0.5f);
    EXPECT_EQ(car->rotation(), glm::quat(1, 0, 0, 0)) << "frozen rotation survives the crash";
}

}  // namespace
