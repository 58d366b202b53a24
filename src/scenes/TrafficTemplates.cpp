// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/TrafficTemplates.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentLibrary.h"
#include "content/MeshBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "run/CustomRaycast.h"
#include "run/Enemy.h"
#include "run/Spawner.h"
#include "scenes/Decorations.h"

namespace game {

namespace {

using engine::Material;
using engine::Object;
using Kind = CarModels::Kind;

constexpr int kRoadLayer = 9;
// Light, so that a protected crash barely nudges the car; their speed is set every step.
constexpr float kRoadObjectMass = 0.05f;
// Colliders a little narrower than the models: a graze that looks clear is clear.
constexpr float kColliderWidth = 0.88f;
// A jumping car's pad lies this far before it: with the pad's jump (a modifier of 7 gives
// 35 m/s) the flipping car is high while the jumping car passes beneath, from the first
// level's speed to about 4800; nearer the swap at 6000 the hop comes too late.
constexpr float kJumpPadLead = 14.0f;
constexpr float kGemHeight = 1.0f;
// A box trailer: width, height and length, hitched this far behind its car.
constexpr glm::vec3 kTrailerSize{1.9f, 2.6f, 4.2f};
constexpr float kHitchGap = 0.6f;
const glm::vec4 kTrailerPaint{0.9f, 0.4f, 0.1f, 1.0f};
constexpr float kPickupHeight = 1.3f;
// A road block's collider, at the block's scale: big enough to read from far down the road.
constexpr glm::vec3 kObstacleSize{1.8f, 1.0f, 0.9f};
constexpr float kObstacleScale = 1.35f;

// How a road object moves; traffic draws a random sign for each value at its start.
struct Motion {
    float jumpStrength = 0.0f;
    float xVelocity = 0.0f;
    float yVelocity = 0.0f;
    float zRotation = 0.0f;
    float yRotation = 0.0f;
};

// One car of a special template, placed relative to the template's spawn point.
struct Part {
    Kind kind;
    glm::vec3 at;
    Motion motion;
    // Overrides the model's own paint when its alpha is above 0.
    glm::vec4 paint{0.0f};
    // Tows a trailer: one moving car, so the whole rig goes when the car itself has passed.
    bool towing = false;
};

struct SpecialCar {
    const char* name;
    std::vector<Part> parts;
};

class Builder {
public:
    Builder(engine::Scene& scene, const ContentLibrary& content)
        : scene_(scene), content_(content), lights_(glow(2.6f, glm::vec3(1.0f))) {}

    std::shared_ptr<Material> glow(float strength, glm::vec3 tint) {
        auto m = std::make_shared<Material>(Material::Shading::Unlit);
        m->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        m->setColor("_EmissionColor", glm::vec4(tint * strength, 1.0f));
        return m;
    }

    // One shared material per paint, so equal cars draw in one batch.
    const std::shared_ptr<Material>& paint(glm::vec4 color) {
        const std::array<float, 4> key{color.r, color.g, color.b, color.a};
        auto& m = paints_[key];
        if (!m) m = Material::make(Material::Shading::Lit, color);
        return m;
    }

    static void moving(Object& o, const std::string& tag, Motion motion) {
        o.setTag(tag);
        o.setLayer(TrafficTemplates::kRoadObjectLayer);
        auto& body = o.add<engine::Rigidbody>();
        body.setMass(kRoadObjectMass);
        body.setUseGravity(false);
        body.setFreezeRotation(true);
        auto& e = o.add<Enemy>();
        e.jumpStrength = motion.jumpStrength;
        e.xVelocity = motion.xVelocity;
        e.yVelocity = motion.yVelocity;
        e.zRotation = motion.zRotation;
        e.yRotation = motion.yRotation;
        // Objects other than traffic spin by the template's own value.
        e.addedRotation = {0.0f, motion.yRotation, motion.zRotation};
    }

    // A car on `o`; `fromParts` puts its renderers on children only (such cars honk when
    // they pass close).
    engine::BoxCollider& car(Object& o, Kind kind, glm::vec4 paintColor, bool fromParts,
                             Motion motion) {
        const CarModels::Model& m = content_.car(kind);
        moving(o, "Enemy", motion);
        auto& box = o.add<engine::BoxCollider>(
            glm::vec3(m.size.x * kColliderWidth, m.size.y, m.size.z * 0.95f));
        box.setCenter({0.0f, m.size.y * 0.5f, 0.0f});
        const glm::vec4 c = paintColor.a > 0.0f ? paintColor : m.paint;
        if (fromParts)
            o.createChild("Body").add<engine::MeshRenderer>(m.body, paint(c));
        else
            o.add<engine::MeshRenderer>(m.body, paint(c));
        o.createChild("Lights").add<engine::MeshRenderer>(m.lights, lights_);
        return box;
    }

    // A box trailer hitched behind the car on `o`; the car's collider grows back over it.
    void trailer(Object& o, Kind kind, engine::BoxCollider& box) {
        const float front = -content_.car(kind).size.z * 0.5f - kHitchGap;
        const float rear = front - kTrailerSize.z;
        MeshBuilder body, lights;
        const glm::vec4 dark{0.12f, 0.12f, 0.14f, 1.0f};
        body.box({0.0f, 1.45f, (front + rear) * 0.5f}, {kTrailerSize.x, 2.1f, kTrailerSize.z},
                 glm::vec4(1.0f));
        body.box({0.0f, 0.3f, (front + rear) * 0.5f},
                 {kTrailerSize.x - 0.3f, 0.2f, kTrailerSize.z - 0.4f}, dark);
        body.bar({0.0f, 0.4f, front}, {0.0f, 0.4f, front + kHitchGap + 0.1f}, 0.14f, dark);
        for (float side : {-1.0f, 1.0f})
            body.box({side * (kTrailerSize.x * 0.5f - 0.15f), 0.36f, (front + rear) * 0.5f},
                     {0.3f, 0.72f, 0.72f}, dark);
        for (float side : {-1.0f, 1.0f}) {
            lights.box({side * (kTrailerSize.x * 0.5f - 0.3f), 0.75f, rear - 0.03f},
                       {0.4f, 0.2f, 0.06f}, glm::vec4(1.0f, 0.1f, 0.1f, 1.0f));
            lights.box({side * (kTrailerSize.x * 0.5f + 0.02f), 2.3f, (front + rear) * 0.5f},
                       {0.05f, 0.08f, kTrailerSize.z - 0.3f}, glm::vec4(1.0f, 0.6f, 0.1f, 1.0f));
        }
        Object& t = o.createChild("Trailer");
        t.add<engine::MeshRenderer>(body.build(), paint(kTrailerPaint));
        t.createChild("Lights").add<engine::MeshRenderer>(lights.build(), lights_);
        const float carFront = box.center().z + box.size().z * 0.5f;
        box.setSize({box.size().x, std::max(box.size().y, kTrailerSize.y), carFront - rear});
        box.setCenter({0.0f, box.center().y, (carFront + rear) * 0.5f});
    }

    Object& laneCar(Kind kind) {
        Object& o = scene_.createTemplate(content_.car(kind).name);
        o.setPosition({0.0f, 0.0f, TrafficTemplates::kSpawnZ});
        car(o, kind, glm::vec4(0.0f), false, {});
        return o;
    }

    // Every special template holds its cars as children, so the spawner finds the jump
    // strength on the first child, and a group of several moves as one.
    Object& special(const SpecialCar& s) {
        Object& root = scene_.createTemplate(s.name);
        root.setPosition({0.0f, 0.0f, TrafficTemplates::kSpawnZ});
        int n = 0;
        for (const Part& p : s.parts) {
            Object& o = root.createChild(std::string(s.name) + " " + std::to_string(++n));
            o.setLocalPosition(p.at);
            engine::BoxCollider& box = car(o, p.kind, p.paint, true, p.motion);
            if (p.towing) trailer(o, p.kind, box);
        }
        return root;
    }

    Object& obstacle() {
        MeshBuilder body, stripes;
        const glm::vec4 concrete{0.55f, 0.55f, 0.6f, 1.0f};
        body.extrudeX({{0.0f, -0.45f}, {0.0f, 0.45f}, {0.95f, 0.16f}, {0.95f, -0.16f}}, -1.0f,
                      1.0f, concrete);
        for (float x : {-0.6f, 0.0f, 0.6f})
            stripes.orientedBox({x, 0.55f, -0.31f}, {0.22f, 0.5f, 0.04f}, {-17.0f, 0.0f, 30.0f},
                                glm::vec4(1.0f, 0.55f, 0.05f, 1.0f));
        stripes.box({0.0f, 0.99f, 0.0f}, {2.0f, 0.08f, 0.34f}, glm::vec4(1.0f, 0.2f, 0.1f, 1.0f));
        Object& o = scene_.createTemplate("Road Block");
        o.setPosition({0.0f, 0.0f, TrafficTemplates::kSpawnZ});
        o.setLocalScale(glm::vec3(kObstacleScale));
        moving(o, "Enemy", {});
        o.add<engine::BoxCollider>(kObstacleSize).setCenter({0.0f, kObstacleSize.y * 0.5f, 0.0f});
        o.add<engine::MeshRenderer>(body.build(), paint(glm::vec4(1.0f)));
        o.createChild("Stripes").add<engine::MeshRenderer>(stripes.build(),
                                                            glow(2.4f, glm::vec3(1.0f)));
        return o;
    }

    Object& pickup(const char* name, const char* tag, const PropModels::Prop& prop,
                   glm::vec3 tint, float z) {
        Object& o = scene_.createTemplate(name);
        o.setPosition({0.0f, kPickupHeight, z});
        // Solid: the car picks power-ups up on contact.
        moving(o, tag, {0.0f, 0.0f, 0.0f, 0.0f, 120.0f});
        o.add<engine::BoxCollider>(glm::vec3(1.5f));
        if (prop.body) o.add<engine::MeshRenderer>(prop.body, paint(glm::vec4(1.0f)));
        o.createChild("Glow").add<engine::MeshRenderer>(prop.glow, glow(2.6f, tint));
        return o;
    }

    Object& gem() {
        Object& o = scene_.createTemplate("Gem");
        o.setPosition({0.0f, kGemHeight, TrafficTemplates::kSpawnZ});
        moving(o, "Gem", {0.0f, 0.0f, 0.0f, 0.0f, 150.0f});
        o.add<engine::SphereCollider>(0.75f).setTrigger(true);
        auto material = Material::make(Material::Shading::Lit, {0.1f, 1.0f, 0.6f, 1.0f});
        material->setColor("_EmissionColor", {0.05f, 0.9f, 0.55f, 1.0f});
        o.add<engine::MeshRenderer>(content_.gem().glow, material);
        return o;
    }

    Object& booster() {
        Object& o = scene_.createTemplate("Booster");
        o.setPosition({0.0f, 0.02f, TrafficTemplates::kSpawnZ});
        moving(o, "Booster", {});
        auto& box = o.add<engine::BoxCollider>(glm::vec3(2.2f, 0.8f, 2.6f));
        box.setTrigger(true);
        box.setCenter({0.0f, 0.4f, 0.0f});
        o.add<engine::MeshRenderer>(content_.booster().glow, glow(2.8f, {1.0f, 0.5f, 0.1f}));
        return o;
    }

    Object& jumpPad() {
        Object& o = scene_.createTemplate("JumpPad");
        o.setPosition({0.0f, 0.0f, TrafficTemplates::kSpawnZ - kJumpPadLead});
        moving(o, "JumpPad", {});
        auto& box = o.add<engine::BoxCollider>(glm::vec3(2.4f, 0.8f, 2.2f));
        box.setTrigger(true);
        box.setCenter({0.0f, 0.4f, 0.0f});
        o.add<engine::MeshRenderer>(content_.jumpPad().body, paint(glm::vec4(1.0f)));
        o.createChild("Glow").add<engine::MeshRenderer>(content_.jumpPad().glow,
                                                         glow(2.6f, {0.4f, 1.0f, 0.3f}));
        return o;
    }

private:
    engine::Scene& scene_;
    const ContentLibrary& content_;
    std::shared_ptr<Material> lights_;
    std::map<std::array<float, 4>, std::shared_ptr<Material>> paints_;
};

// In unlock order. Early kinds teach one motion each (a jump, a weave, a hop); later ones
// combine them and come in groups. Speeds: x and y in world units per physics step
// (x 0.02 gives units per second), spins in degrees per second. A group goes as soon as
// its first member has passed the car, so its members ride abreast, at most a couple of
// units apart along the road, and keep still sideways: weaving side by side, each would
// turn back at the road's edge on its own and drive through its neighbour. Each group
// leaves a lane open; one between its cars is as wide as the car and 1.6, twice the margin a
// wave of blocks leaves, since the car must hold its line there for the group's whole length.
std::vector<SpecialCar> specialCars() {
    const glm::vec4 noPaint{0.0f};
    return {
        {"Stunt Car", {{Kind::SportsCar, {0.0f, 0, 0}, {7.0f}, {0.1f, 0.9f, 1.0f, 1.0f}}}},
        {"Weaving Sedan", {{Kind::Sedan, {0.0f, 0, 0}, {0, 120.0f}}}},
        {"Police Car", {{Kind::Police, {-1.25f, 0, 0}, {0, 170.0f}}}},
        {"Hopping Taxi", {{Kind::Taxi, {1.25f, 0.6f, 0}, {0, 0, 220.0f}}}},
        {"Van Convoy",
         {{Kind::Van, {-3.75f, 0, 0}, {}},
          {Kind::Van, {-1.25f, 0, 1.5f}, {}, {0.3f, 0.8f, 0.9f, 1.0f}},
          {Kind::Van, {1.25f, 0, 0}, {}}}},
        {"Pickup With Trailer", {{Kind::Pickup, {2.6f, 0, 0}, {0, 100.0f}, noPaint, true}}},
        {"Spinning Muscle Car", {{Kind::MuscleCar, {0.0f, 0, 0}, {0, 60.0f, 0, 0, 260.0f}}}},
        {"Rolling Sports Car", {{Kind::SportsCar, {-2.0f, 0.6f, 0}, {0, 0, 150.0f, 300.0f}}}},
        {"City Bus", {{Kind::Bus, {2.0f, 0, 0}, {0, 90.0f}}}},
        {"Police Chase",
         {{Kind::Police, {-1.25f, 0, 0}, {}},
          {Kind::SportsCar, {1.25f, 0, 2.0f}, {}},
          {Kind::Police, {3.75f, 0, 0}, {}}}},
        {"Flying Van", {{Kind::Van, {-1.25f, 0.6f, 0}, {0, 120.0f, 200.0f}, noPaint}}},
        {"Twin Trucks",
         {{Kind::Truck, {-3.0f, 0, 0}, {}}, {Kind::Truck, {3.0f, 0, 0}, {}}}},
        {"Tumbling Pickup", {{Kind::Pickup, {1.0f, 0, 0}, {0, 70.0f, 0, 200.0f, 160.0f}}}},
        {"Stunt Muscle Car",
         {{Kind::MuscleCar, {0.0f, 0, 0}, {7.5f}, {0.95f, 0.8f, 0.1f, 1.0f}}}},
        {"Police Convoy",
         {{Kind::Police, {-3.75f, 0, 0}, {}},
          {Kind::Police, {-1.75f, 0, 1.0f}, {}},
          {Kind::Police, {3.75f, 0, 0}, {}}}},
        {"Wild Taxi", {{Kind::Taxi, {0.0f, 0, 0}, {0, 200.0f, 0, 0, 120.0f}}}},
    };
}

}  // namespace

Spawner& TrafficTemplates::build(engine::Scene& scene, const ContentLibrary& content,
                                 engine::Object& car) {
    auto& physics = scene.engine().service<engine::PhysicsWorld>();
    physics.setLayerCollision(kRoadObjectLayer, kRoadLayer, false);
    physics.setLayerCollision(kRoadObjectLayer, kRoadObjectLayer, false);
    if (Object* sensor = car.find("Near Miss Sensor")) sensor->add<CustomRaycast>();

    Builder b(scene, content);
    auto& spawner = scene.create("Spawner").add<Spawner>();
    spawner.defaultEnemy = &b.obstacle();
    spawner.obstacleWidth = kObstacleSize.x * kObstacleScale;
    if (const auto* body = car.get<engine::BoxCollider>()) spawner.carWidth = body->size().x;
    for (const SpecialCar& s : specialCars()) spawner.specialEnemies.emplace_back(&b.special(s));
    for (Kind k : {Kind::Sedan, Kind::Hatchback, Kind::Taxi, Kind::Van, Kind::Pickup,
                   Kind::SportsCar, Kind::MuscleCar})
        spawner.cars.emplace_back(&b.laneCar(k));
    spawner.powerUps.emplace_back(&b.pickup("Boost Powerup", "BoostPowerup",
                                            content.boostPickup(), {1.0f, 0.6f, 0.15f}, kSpawnZ));
    spawner.powerUps.emplace_back(&b.pickup("Protection Powerup", "ProtectionPowerup",
                                            content.protectionPickup(), {0.3f, 0.8f, 1.0f},
                                            kSpawnZ));
    spawner.gem = &b.gem();
    spawner.booster = &b.booster();
    spawner.jumpPad = &b.jumpPad();
    Decorations::dissolveIn(*spawner.defaultEnemy);
    for (engine::Ref<Object>& t : spawner.specialEnemies) Decorations::dissolveIn(*t);
    for (engine::Ref<Object>& t : spawner.cars) Decorations::dissolveIn(*t);
    return spawner;
}

}  // namespace game
