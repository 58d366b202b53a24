#include "scenes/RoadLook.h"

#include <cmath>

#include "content/ContentLibrary.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {

using engine::Material;

// Camera: behind and above the car, looking down the road. A wide vertical view keeps
// the whole 9-unit road in a portrait frame at the car.
constexpr glm::vec3 kCameraOffset{0.0f, 7.0f, -10.5f};
constexpr float kCameraPitch = 17.0f;
constexpr float kFieldOfView = 68.0f;
// The horizon glow of the sky; the fog melts the far road into it.
constexpr glm::vec4 kFogColor{0.32f, 0.05f, 0.3f, 1.0f};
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

engine::Object& addMesh(engine::Scene& scene, const char* name, engine::Object* parent,
                        std::shared_ptr<const engine::Mesh> mesh,
                        std::shared_ptr<Material> material) {
    engine::Object& o = scene.create(name, parent);
    o.add<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

std::shared_ptr<Material> glow(float strength) {
    auto m = std::make_shared<Material>(Material::Shading::Unlit);
    m->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    m->setColor("_EmissionColor", glm::vec4(glm::vec3(strength), 1.0f));
    return m;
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
    camera.backgroundImage = content.sky();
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

    look.environmentMaterial = Material::make(Material::Shading::Lit, kEnvironmentColor);
    (void)showcase;
    return look;
}

}  // namespace game
