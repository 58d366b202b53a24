// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

// Drives its body down the road every physics step, as road objects do, and sends it back
// to the far end by a direct move once it has passed.
class Traffic : public engine::Behaviour {
    ENGINE_COMPONENT(Traffic)
public:
    float speed = 30.0f;
    float lane = 0.0f;
    float sway = 0.0f;
    void physicsStep() override {
        auto* body = object().get<engine::Rigidbody>();
        glm::vec3 p = body->position();
        if (p.z < -20.0f) body->setPosition({p.x, p.y, p.z + 200.0f});
        // Weaving stays inside the lane, so the cars pass each other without crashing.
        if ((p.x > lane + 0.4f && sway > 0.0f) || (p.x < lane - 0.4f && sway < 0.0f)) sway = -sway;
        body->setVelocity({sway, body->velocity().y, -speed});
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine.registerScene(0, "Bench", [count](engine::Scene& s) {
        engine::Object& ground = s.create("Ground");
        ground.setLayer(9);
        ground.setPosition({0.0f, -0.5f, 80.0f});
        ground.add<engine::BoxCollider>(glm::vec3(12.0f, 1.0f, 240.0f));
        for (int i = 0; i < count; ++i) {
            engine::Object& car = s.create("Car");
            car.setTag("Enemy");
            const float lane = static_cast<float>(i % 4) * 2.5f - 3.75f;
            car.setPosition({lane, 0.5f, -20.0f + static_cast<float>(i / 4) * 2.6f});
            auto& body = car.add<engine::Rigidbody>();
            body.setFreezeRotation(true);
            car.add<engine::BoxCollider>(glm::vec3(1.2f, 1.0f, 2.0f));
            // A sensor a little larger than the car, like the gems' and boosters' pickup volumes.
            car.add<engine::SphereCollider>(0.8f).setTrigger(true);
            auto& traffic = car.add<Traffic>();
            traffic.speed = 20.0f;
            traffic.lane = lane;
            traffic.sway = (i % 3 == 0) ? 1.5f : 0.0f;
        }
    });
    engine.loadSceneNow(0);
    engine::HeadlessLoop loop(engine);
    // Let the cars settle on the road first.
    loop.step(25, 0.02f);
    for (auto _ : state) loop.step(1, 0.02f);
    state.counters["bodies"] = static_cast<double>(engine.service<engine::PhysicsWorld>().bodyCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
