// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/PlayerCars.h"

#include <memory>

#include "content/ContentLibrary.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {

using engine::Material;

// Turns a fixed table of cars into scene templates, one for each row, and returns them in table
// order. The meshes come from the content library by kind, while paint and light colours come from
// the row, so cars sharing a kind could still look different.
struct PlayerCar {
    const char* name;
    CarModels::Kind kind;
    glm::vec4 paint;
    // The light strips' tint and glow (emission above 1 blooms).
    glm::vec3 lights;
};
// Row order is the order of the returned vector, so inserting or moving a row shifts the index of
// the cars after it.
constexpr PlayerCar kPlayerCars[] = {
    {"Default Car", CarModels::Kind::SportsCar, {0.1f, 0.6f, 1.0f, 1.0f}, {2.6f, 2.6f, 2.6f}},
    {"Night Sedan", CarModels::Kind::Sedan, {0.55f, 0.2f, 0.95f, 1.0f}, {2.2f, 1.6f, 3.0f}},
    {"Muscle Car", CarModels::Kind::MuscleCar, {0.95f, 0.15f, 0.3f, 1.0f}, {3.0f, 1.8f, 1.2f}},
    {"City Hatch", CarModels::Kind::Hatchback, {0.2f, 0.95f, 0.55f, 1.0f}, {1.6f, 3.0f, 2.2f}},
    {"Yellow Cab", CarModels::Kind::Taxi, {1.0f, 0.78f, 0.05f, 1.0f}, {2.8f, 2.6f, 2.0f}},
    {"Interceptor", CarModels::Kind::Police, {0.95f, 0.95f, 0.97f, 1.0f}, {2.6f, 2.6f, 2.6f}},
    {"Hauler", CarModels::Kind::Pickup, {1.0f, 0.45f, 0.1f, 1.0f}, {2.6f, 2.2f, 1.6f}},
    {"Neon Van", CarModels::Kind::Van, {0.1f, 0.7f, 0.75f, 1.0f}, {1.4f, 2.8f, 3.2f}},
};

// The base is black and unlit, so the strips' colour comes from emission alone and does not change
// with the scene's lighting.
std::shared_ptr<Material> lightMaterial(glm::vec3 emission) {
    auto m = std::make_shared<Material>(Material::Shading::Unlit);
    m->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    m->setColor("_EmissionColor", glm::vec4(emission, 1.0f));
    return m;
}

}  // namespace

std::vector<engine::Object*> PlayerCars::build(engine::Scene& scene,
                                               const ContentLibrary& library) {
    std::vector<engine::Object*> cars;
    for (const PlayerCar& c : kPlayerCars) {
        const CarModels::Model& m = library.car(c.kind);
        engine::Object& model = scene.createTemplate(c.name);
        model.add<engine::MeshRenderer>(m.body, Material::make(Material::Shading::Lit, c.paint));
        // The strips are a child with their own renderer, since body and lights need different
        // materials.
        model.createChild("Lights").add<engine::MeshRenderer>(m.lights, lightMaterial(c.lights));
        cars.push_back(&model);
    }
    return cars;
}

}  // namespace game
