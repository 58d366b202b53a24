// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Keeps every contact and trigger entry its object receives, with the game time of each.
class ContactLog : public engine::Behaviour {
    ENGINE_COMPONENT(ContactLog)
public:
    std::vector<engine::Contact> contacts;
    std::vector<engine::Contact> triggers;
    std::vector<double> contactTimes;
    std::function<void(ContactLog&, const engine::Contact&)> onContact;

    void onContactBegin(const engine::Contact& c) override {
        contacts.push_back(c);
        contactTimes.push_back(time().time);
        if (onContact) onContact(*this, c);
    }
    void onTriggerEnter(const engine::Contact& c) override {
        triggers.push_back(c);
        if (onContact) onContact(*this, c);
    }
};

// An engine with one scene built by the test, stepped in frames of one physics step each.
class PhysicsScene : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void build(std::function<void(engine::Scene&)> builder) {
        engine.registerScene(0, "Physics", std::move(builder));
        engine.loadSceneNow(0);
    }
    void steps(int count) { loop.step(count, kStep); }
    engine::Scene& scene() { return *engine.activeScene(); }
    engine::PhysicsWorld& world() { return engine.service<engine::PhysicsWorld>(); }

    // A static slab whose top face lies at y = 0, on the road's layer.
    engine::Object& ground(engine::Scene& s) {
        engine::Object& g = s.create("Ground");
        g.setTag("Ground");
        g.setLayer(9);
        g.setPosition({0.0f, -0.5f, 0.0f});
        g.add<engine::BoxCollider>(glm::vec3(40.0f, 1.0f, 40.0f));
        return g;
    }
    // A ball with a body.
    engine::Rigidbody& ball(engine::Scene& s, const std::string& name, const glm::vec3& at,
                            bool gravity = true) {
        engine::Object& o = s.create(name);
        o.setTag(name);
        o.setPosition(at);
        auto& rb = o.add<engine::Rigidbody>();
        rb.setUseGravity(gravity);
        o.add<engine::SphereCollider>(0.5f);
        o.add<ContactLog>();
        return rb;
    }

    engine::Engine engine;
    engine::HeadlessLoop loop{engine};
};

// Collects warning lines while it lives.
class WarningCapture {
public:
    WarningCapture() {
        engine::Log::setSink([this](engine::Log::Level level, std::string_view line) {
            if (level == engine::Log::Level::Warning) lines.emplace_back(line);
        });
    }
    ~WarningCapture() { engine::Log::setSink({}); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    std::vector<std::string> lines;
};

}  // namespace physics_test
