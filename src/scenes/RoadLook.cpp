// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/RoadLook.h"

#include <cmath>

#include "content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "frontend/SettingsMenu.h"
#include "scenes/Decorations.h"

namespace game {

namespace {

using engine::Material;

// Camera: behind and above the car, looking down the road. At the car the portrait frame
// spans x = ±5.3, so a car steered to the road's edge (±4.5) stays whole on screen; the
// pitch puts the horizon where the sky pictures have theirs.
constexpr glm::vec3 kCameraOffset{0.0f, 7.5f, -12.0f};
constexpr float kCameraPitch = 18.0f;
constexpr float kFieldOfView = 70.0f;
// The colour of the far hills at the foot of the sky; the fog melts the far road into it.
constexpr glm::vec4 kFogColor{0.1f, 0.025f, 0.15f, 1.0f};
constexpr float kFogStart = 35.0f;
constexpr float kFogEnd = 230.0f;
// A dim violet night: lit surfaces read as shapes, the neon does the rest.
constexpr glm::vec3 kAmbient{0.16f, 0.12f, 0.26f};
// Level 1's colours until the level controller applies the level's own.
constexpr glm::vec4 kEnvironmentColor{0.0f, 120.0f / 255.0f, 0.0f, 1.0f};
constexpr glm::vec4 kBloomColor{1.0f, 0.0f, 200.0f / 255.0f, 1.0f};
// Emission above 1 is what the bloom picks up.
constexpr float kLaneGlow = 2.4f;
constexpr float kGridGlow = 1.3f;
constexpr float kCarLightGlow = 2.6f;
// The high-contrast rim around hazards: a warning yellow that keeps its brightness under
// every kind of colour blindness, edged in near black for a road lit by glow; about 5 pixels
// wide in the default window.
constexpr glm::vec3 kHazardOutline{1.0f, 0.9f, 0.1f};
constexpr glm::vec3 kHazardOutlineEdge{0.02f, 0.0f, 0.05f};
constexpr float kHazardOutlineWidth = 0.005f;
// The halos under the lines carry the glow at qualities without bloom; faint, so with
// bloom they only soften it.
constexpr float kHaloStrength = 0.8f;

// A null parent makes a root object. The scene owns what is returned; the mesh and material are
// shared, so several objects may use the same ones.
engine::Object& addMesh(engine::Scene& scene, const char* name, engine::Object* parent,
                        std::shared_ptr<const engine::Mesh> mesh,
                        std::shared_ptr<Material> material) {
    engine::Object& o = scene.create(name, parent);
    o.add<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// The base colour is black, so what shows is the emission alone, tint times strength: 2.6 with {1,
// 0.5, 0.1} gives {2.6, 1.3, 0.26}. Alpha stays 1 whatever the strength. Each call makes a new
// material; to share one, keep the pointer and pass it on.
std::shared_ptr<Material> glow(float strength, glm::vec3 tint = glm::vec3(1.0f)) {
    auto m = std::make_shared<Material>(Material::Shading::Unlit);
    m->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    m->setColor("_EmissionColor", glm::vec4(tint * strength, 1.0f));
    return m;
}

// A piece with a lit body and an emissive glow part as its child.
engine::Object& addPiece(engine::Scene& scene, const char* name, engine::Object* parent,
                         const std::shared_ptr<engine::Mesh>& body,
                         const std::shared_ptr<Material>& bodyMaterial,
                         const std::shared_ptr<engine::Mesh>& glowMesh,
                         const std::shared_ptr<Material>& glowMaterial) {
    engine::Object& o = scene.create(name, parent);
    // Either half may be null. The booster and the boost pickup have no body here, so their root
    // object carries just the position and tag while the child does the drawing.
    if (body) o.add<engine::MeshRenderer>(body, bodyMaterial);
    if (glowMesh) addMesh(scene, "Glow", &o, glowMesh, glowMaterial);
    return o;
}

// Slow specks and a few turning shards drifting over the road; the level controller
// scales their counts with the quality.
void ambientParticles(engine::Scene& scene) {
    engine::Object& dust = scene.create("DustMotesEffect");
    dust.setPosition({0.0f, 3.0f, 30.0f});
    auto& motes = dust.add<engine::ParticleSystem>();
    motes.shape = engine::ParticleSystem::Shape::Box;
    motes.shapeSize = {26.0f, 8.0f, 60.0f};
    motes.startLifetime = {4.0f, 8.0f};
    motes.startSpeed = {0.1f, 0.5f};
    motes.startSize = {0.06f, 0.16f};
    motes.startColor = {0.8f, 0.7f, 1.0f, 0.9f};
    // Same colour as at the start with alpha down to 0, so a speck fades out instead of vanishing
    // at the end of its life.
    motes.endColor = {0.8f, 0.7f, 1.0f, 0.0f};
    motes.emissionRate = 18.0f;
    // At 18 a second and lives of 4 to 8 seconds, between 72 and 144 specks would be alive, so
    // this cap can be what limits them. Raise it together with the rate, or a higher rate may
    // change little.
    motes.maxParticles = 100;
    motes.prewarm = true;
    motes.material =
        std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    motes.material->setColor("_EmissionColor", glm::vec4(1.5f, 1.5f, 1.5f, 1.0f));

    engine::Object& shards = scene.create("TriangleMotesEffect");
    shards.setPosition({0.0f, 4.0f, 40.0f});
    auto& tri = shards.add<engine::ParticleSystem>();
    tri.look = engine::ParticleSystem::Look::Shard;
    tri.shape = engine::ParticleSystem::Shape::Box;
    tri.shapeSize = {22.0f, 6.0f, 60.0f};
    tri.startLifetime = {5.0f, 9.0f};
    tri.startSpeed = {0.2f, 0.6f};
    tri.startSize = {0.25f, 0.5f};
    tri.spinSpeed = {-90.0f, 90.0f};
    tri.startColor = {0.3f, 0.9f, 1.0f, 0.8f};
    tri.endColor = {1.0f, 0.3f, 0.9f, 0.0f};
    tri.emissionRate = 3.0f;
    // The same balance as for the dust: 3 a second living 5 to 9 seconds makes 15 to 27, held at
    // 20.
    tri.maxParticles = 20;
    tri.prewarm = true;
    tri.seed = 2;
    tri.material = std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    tri.material->setColor("_EmissionColor", glm::vec4(1.2f, 1.2f, 1.2f, 1.0f));
}

// Parked traffic, gems and pickups so a still frame shows the whole cast.
void showcaseRoad(engine::Scene& scene, const ContentLibrary& content) {
    engine::Object& root = scene.create("Showcase");
    auto lights = glow(kCarLightGlow);
    // Each car gets its own body material because the paint differs by model, while all of them
    // share the one light material. The lambda captures by reference, so it must not outlive this
    // function.
    auto addCar = [&](CarModels::Kind kind, glm::vec3 at, const char* name) {
        const CarModels::Model& m = content.car(kind);
        engine::Object& car =
            addPiece(scene, name, &root, m.body, Material::make(Material::Shading::Lit, m.paint),
                     m.lights, lights);
        car.setPosition(at);
        return &car;
    };
    // Stands at the origin, the point the camera offset is measured from, and is left without the
    // "Enemy" tag that the traffic below receives.
    addCar(CarModels::Kind::SportsCar, {0.0f, 0.0f, 0.0f}, "Player Car");
    struct Parked {
        CarModels::Kind kind;
        glm::vec3 at;
    };
    // Three lanes at x = -3, 0 and 3, with z growing away from the camera. The pickups further
    // down are placed in the gaps between these cars, so check both when moving either.
    const Parked traffic[] = {
        {CarModels::Kind::Sedan, {-3.0f, 0, 16.0f}},
        {CarModels::Kind::Police, {3.0f, 0, 24.0f}},
        {CarModels::Kind::Truck, {0.0f, 0, 40.0f}},
        {CarModels::Kind::Taxi, {-3.0f, 0, 52.0f}},
        {CarModels::Kind::Bus, {3.0f, 0, 66.0f}},
        {CarModels::Kind::Van, {-3.0f, 0, 82.0f}},
        {CarModels::Kind::Pickup, {0.0f, 0, 96.0f}},
        {CarModels::Kind::MuscleCar, {3.0f, 0, 110.0f}},
        {CarModels::Kind::Hatchback, {-3.0f, 0, 124.0f}},
    };
    for (const Parked& p : traffic) {
        addCar(p.kind, p.at, content.car(p.kind).name)->setTag("Enemy");
    }
    auto gemMaterial = Material::make(Material::Shading::Lit, {0.1f, 1.0f, 0.6f, 1.0f});
    // Emission on a lit material: the gems keep their shading but stay bright in the dim ambient
    // light.
    gemMaterial->setColor("_EmissionColor", {0.05f, 0.8f, 0.5f, 1.0f});
    for (int i = 0; i < 5; ++i) {
        engine::Object& gem = scene.create("Gem", &root);
        // The gem's mesh sits in the model's glow slot, but it is drawn on the object itself with
        // the lit material, not on a "Glow" child.
        gem.add<engine::MeshRenderer>(content.gem().glow, gemMaterial);
        // Runs from z = 8 to 18.4 in steps of 2.6, ending short of the police car at 24 in the
        // same lane. Each gem is turned 25 degrees further than the last, so the row does not look
        // stamped.
        gem.setPosition({3.0f, 1.0f, 8.0f + 2.6f * static_cast<float>(i)});
        gem.setEulerAngles({0.0f, 25.0f * static_cast<float>(i), 0.0f});
        gem.setTag("Gem");
    }
    engine::Object& booster = addPiece(scene, "Booster", &root, nullptr, nullptr,
                                       content.booster().glow, glow(2.6f, {1.0f, 0.5f, 0.1f}));
    booster.setPosition({0.0f, 0.0f, 24.0f});
    booster.setTag("Booster");
    engine::Object& pad = addPiece(scene, "JumpPad", &root, content.jumpPad().body,
                                   Material::make(Material::Shading::Lit, glm::vec4(1.0f)),
                                   content.jumpPad().glow, glow(2.4f, {0.4f, 1.0f, 0.3f}));
    pad.setPosition({-3.0f, 0.0f, 34.0f});
    pad.setTag("JumpPad");
    engine::Object& boost = addPiece(scene, "Boost Powerup", &root, nullptr, nullptr,
                                     content.boostPickup().glow, glow(2.4f, {1.0f, 0.6f, 0.15f}));
    boost.setPosition({0.0f, 1.3f, 12.0f});
    boost.setTag("BoostPowerup");
    engine::Object& shield =
        addPiece(scene, "Protection Powerup", &root, content.protectionPickup().body,
                 Material::make(Material::Shading::Lit, glm::vec4(1.0f)),
                 content.protectionPickup().glow, glow(2.4f, {0.3f, 0.8f, 1.0f}));
    shield.setPosition({-3.0f, 1.3f, 60.0f});
    shield.setTag("ProtectionPowerup");
    // Comes last, so the root it receives already holds every piece with its position and tag.
    Decorations::turnShowcase(root);
}

}  // namespace

RoadLook RoadLook::build(engine::Scene& scene, const ContentLibrary& content, bool showcase) {
    RoadLook look;
    look.cameraHolder = &scene.create("CameraHolder");
    look.cameraHolder->setPosition(kCameraOffset);
    look.camera = &scene.create("Main Camera", look.cameraHolder);
    look.camera->setTag("MainCamera");
    look.camera->setLocalEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto& camera = look.camera->add<engine::Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.nearClip = 0.3f;
    camera.farClip = 400.0f;
    camera.backgroundColor = kFogColor;
    camera.backgroundImage = content.sky(0);
    camera.backgroundAnchor = {0.5f, ContentLibrary::kSkyHorizon};
    camera.fogColor = kFogColor;
    camera.fogStart = kFogStart;
    camera.fogEnd = kFogEnd;
    camera.ambientColor = kAmbient;

    engine::Object& moon = scene.create("Moon Light");
    moon.setEulerAngles({50.0f, 20.0f, 0.0f});
    auto& moonLight = moon.add<engine::Light>();
    moonLight.color = {0.55f, 0.6f, 1.0f};
    moonLight.intensity = 0.7f;
    // A warm rim from the sun on the horizon ahead.
    engine::Object& sun = scene.create("Sun Light");
    sun.setEulerAngles({8.0f, 180.0f, 0.0f});
    auto& sunLight = sun.add<engine::Light>();
    sunLight.color = {1.0f, 0.35f, 0.55f};
    sunLight.intensity = 0.5f;

    const RoadModels::Road& road = content.road();
    look.road = &addMesh(scene, "Road", nullptr, road.surface,
                         Material::make(Material::Shading::Lit, glm::vec4(1.0f)));
    look.road->setTag("Ground");
    look.road->setLayer(9);
    addMesh(scene, "Lane Lines", look.road, road.laneLines, glow(kLaneGlow));
    auto halo = std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    halo->setColor("_BaseColor", glm::vec4(glm::vec3(kHaloStrength), 1.0f));
    halo->texture = content.halo();
    addMesh(scene, "Line Halos", look.road, road.lineHalos, halo);
    addMesh(scene, "Ground", nullptr, road.ground,
            Material::make(Material::Shading::Lit, glm::vec4(1.0f)));
    addMesh(scene, "Ground Grid", nullptr, road.groundGrid, glow(kGridGlow));

    engine::Object& volumeObject = scene.create("Post Processing");
    look.volume = &volumeObject.add<engine::PostProcessVolume>();
    look.volume->colorAdjustments.colorFilter = glm::vec4(1.0f);
    look.volume->vignette.active = true;
    look.volume->vignette.intensity = 0.3f;
    look.volume->bloom.active = true;
    look.volume->bloom.tint = kBloomColor;
    look.volume->bloom.intensity = 1.0f;
    look.volume->bloom.threshold = 0.85f;

    auto& renderer = scene.engine().service<engine::Renderer>();
    renderer.setOutline(SettingsMenu::highContrast(scene.engine().settings()),
                        {kHazardOutline, kHazardOutlineEdge, kHazardOutlineWidth});

    look.environmentMaterial = Material::make(Material::Shading::Lit, kEnvironmentColor);
    ambientParticles(scene);
    if (showcase) showcaseRoad(scene, content);
    return look;
}

}  // namespace game
